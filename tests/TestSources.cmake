# The tests that run on every system, from one source: the layer's core, the
# engine and the entry routine's choice of mode; and the forms, driven by each
# system's test driver (forms/Driver*.cpp), which each build adds.
set(tests_dir ${CMAKE_CURRENT_LIST_DIR})
set(KESTRUNE_PORTABLE_TEST_SOURCES
  ${tests_dir}/common/portable_main.cpp
  ${tests_dir}/layer/StringsTest.cpp
  ${tests_dir}/layer/DatesTest.cpp
  ${tests_dir}/layer/FileStreamTest.cpp
  ${tests_dir}/layer/CanvasTest.cpp
  ${tests_dir}/layer/RasterTest.cpp
  ${tests_dir}/layer/DamageTest.cpp
  ${tests_dir}/layer/InkTest.cpp
  ${tests_dir}/layer/RecentTest.cpp
  ${tests_dir}/settings/SettingsTest.cpp
  ${tests_dir}/engine/SpiralFrameTest.cpp
  ${tests_dir}/engine/SpiralGeometryTest.cpp
  ${tests_dir}/engine/SpiralLimitsTest.cpp
  ${tests_dir}/engine/TickerTest.cpp
  ${tests_dir}/app/CommandLineTest.cpp)
set(KESTRUNE_FORM_TEST_SOURCES
  ${tests_dir}/forms/forms_main.cpp
  ${tests_dir}/forms/FormKeysTest.cpp
  ${tests_dir}/forms/FormLifeTest.cpp
  ${tests_dir}/forms/Form1Test.cpp
  ${tests_dir}/forms/Form3Test.cpp
  ${tests_dir}/forms/Form2Test.cpp
  ${tests_dir}/forms/FormScaleTest.cpp)
