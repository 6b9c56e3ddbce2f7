# The portable code needs of a backend only the functions of the contract
# (Backend.h, BackendSystem.h), and no backend defines a member of a portable
# class: read from the objects themselves.
add_test(NAME Contract.ThePortableCodeNeedsOnlyTheContract
         COMMAND ${CMAKE_COMMAND} -E env NM=${CMAKE_NM}
                 bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/contract-test.sh
                 $<TARGET_OBJECTS:kestrune_core> $<TARGET_OBJECTS:kestrune_system>
                 $<TARGET_OBJECTS:kestrune_platform>
                 $<TARGET_OBJECTS:kestrune_engine> $<TARGET_OBJECTS:kestrune_app>
                 $<$<TARGET_EXISTS:kestrune_qt_objects>:$<TARGET_OBJECTS:kestrune_qt_objects>>
         COMMAND_EXPAND_LISTS)
set_tests_properties(Contract.ThePortableCodeNeedsOnlyTheContract PROPERTIES LABELS unit)
