; The Windows installer: Kestrune.scr in the 64-bit system folder, where the
; screen-saver settings list it, an entry in the installed programs, and, when
; ticked (or /SAVER on a silent command line), Kestrune as the user's saver.
; The uninstaller takes away what the installer put there and gives the
; user's screen-saver choice back, unless the user changed it since. A
; Kestrune running from the system folder is closed first (asked first when
; not silent); a file still in use is replaced or removed when Windows
; restarts, which both say, and then end with 3010 (a restart is needed).
; makensis -DVERSION=0.1 -DVERSION4=0.1.0.0 -DSCR=... -DICON=... -DLICENSE=... -DOUTFILE=...
; [-DSIGN=<script that signs the file it is given, in place>]
Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
; The files' own times would make every build differ.
SetDateSave off

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include WordFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrune"
!define PUBLISHER "The Kestrune authors"
!define DESKTOP_KEY "Control Panel\Desktop"
; What the user's screen-saver choice was before the installer changed it.
!define CHOICE_KEY "Software\Kestrune\Setup"

!ifdef SIGN
  !finalize 'bash "${SIGN}" "%1"'
  !uninstfinalize 'bash "${SIGN}" "%1"'
!endif

Name "Kestrune ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kestrune"
RequestExecutionLevel admin
BrandingText "Kestrune ${VERSION}"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=1033 "ProductName" "Kestrune XE"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Kestrune ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 The Kestrune authors. MIT licence."

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Open the screen-saver settings"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenSettings
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Kestrune.scr will be removed from the system folder ($SYSDIR), with a \
settings file saved beside it, and this uninstaller from $INSTDIR. Your own settings stay in $APPDATA\kestrune."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; Shown only to offer the restart that removes a file still in use.
!define MUI_PAGE_CUSTOMFUNCTION_PRE un.FinishPre
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "English"

; 1 in $0 where the installer runs as the user of the desktop, so that the
; user's own settings are the ones it would change; 0 where another account
; elevated it. Where the system cannot tell, it is taken to be so.
!macro OwnUser
  StrCpy $0 1
  System::Call 'wtsapi32::WTSQuerySessionInformationW(p 0, i -1, i 5, *p .r1, *i .r2) i .r3'
  ${If} $3 <> 0
    System::Call '*$1(&w256 .r4)'
    System::Call 'wtsapi32::WTSFreeMemory(p r1)'
    System::Call 'advapi32::GetUserNameW(w .r5, *i 256) i .r6'
    ${If} $6 <> 0
    ${AndIf} $4 != $5
      StrCpy $0 0
    ${EndIf}
  ${EndIf}
!macroend

; How long a running Kestrune may take to close before the file it holds is
; left to the next restart.
!define CLOSE_WAIT_MS 5000

; The processes running $SYSDIR\Kestrune.scr: their ids, each followed by a
; space, in $R9.
!macro KestruneRunning UN
Function ${UN}KestruneRunning
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $R9 ""
  System::Alloc 16384
  Pop $0
  System::Call 'psapi::EnumProcesses(p r0, i 16384, *i .r1) i .r2'
  ${If} $2 <> 0
    IntOp $1 $1 / 4
    StrCpy $3 0
    ${While} $3 < $1
      IntOp $4 $3 * 4
      IntPtrOp $4 $0 + $4
      System::Call '*$4(i .r5)'
      ; PROCESS_QUERY_LIMITED_INFORMATION
      System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r5) p .r4'
      ${If} $4 P<> 0
        StrCpy $6 ""
        System::Call 'kernel32::QueryFullProcessImageNameW(p r4, i 0, w .r6, *i ${NSIS_MAX_STRLEN})'
        System::Call 'kernel32::CloseHandle(p r4)'
        ${If} $6 == "$SYSDIR\Kestrune.scr"
          StrCpy $R9 "$R9$5 "
        ${EndIf}
      ${EndIf}
      IntOp $3 $3 + 1
    ${EndWhile}
  ${EndIf}
  System::Free $0
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro KestruneRunning ""
!insertmacro KestruneRunning "un."

; Closes every Kestrune running from the system folder the way the program
; ends itself (its threads' message loops told to quit), asking first unless
; silent, and waits for each a while. A user who says no aborts the run.
!macro CloseKestrune UN
Function ${UN}CloseKestrune
  Call ${UN}KestruneRunning
  StrCmp $R9 "" done
  MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "Kestrune is running: its settings, a preview or the saver.$\r$\n$\r$\n\
OK closes it and goes on; Cancel changes nothing." /SD IDOK IDOK close
  Abort "Kestrune is still running; nothing was changed."
close:
  DetailPrint "Closing the running Kestrune"
  ; THREADENTRY32: its size, then the thread's and the owner's ids.
  System::Call '*(i 28, i, i, i, i, i, i) p .r8'
  System::Call 'kernel32::CreateToolhelp32Snapshot(i 4, i 0) p .r7'
  System::Call 'kernel32::Thread32First(p r7, p r8) i .r1'
  ${While} $1 <> 0
    System::Call '*$8(i, i, i .r2, i .r3)'
    ${WordFind} "$R9" "$3 " "E*" $4
    ${IfNot} ${Errors}
      System::Call 'user32::PostThreadMessageW(i r2, i 0x12, p 0, p 0)'
    ${EndIf}
    System::Call 'kernel32::Thread32Next(p r7, p r8) i .r1'
  ${EndWhile}
  System::Call 'kernel32::CloseHandle(p r7)'
  System::Free $8
  ${WordFind} "$R9" " " "#" $5
  StrCpy $6 1
  ${While} $6 <= $5
    ${WordFind} "$R9" " " "+$6" $3
    ; SYNCHRONIZE
    System::Call 'kernel32::OpenProcess(i 0x100000, i 0, i r3) p .r4'
    ${If} $4 P<> 0
      System::Call 'kernel32::WaitForSingleObject(p r4, i ${CLOSE_WAIT_MS}) i .r2'
      System::Call 'kernel32::CloseHandle(p r4)'
    ${EndIf}
    IntOp $6 $6 + 1
  ${EndWhile}
done:
FunctionEnd
!macroend
!insertmacro CloseKestrune ""
!insertmacro CloseKestrune "un."

Var OwnUser

Section "Kestrune screen saver" SecSaverFile
  SectionIn RO
  Call CloseKestrune
  SetOutPath "$SYSDIR"
  ; Still in use: the new file beside it takes its place at the next restart.
  SetOverwrite try
  ClearErrors
  File "/oname=Kestrune.scr" "${SCR}"
  ${If} ${Errors}
    SetOverwrite on
    File "/oname=Kestrune.scr.new" "${SCR}"
    Delete /REBOOTOK "$SYSDIR\Kestrune.scr"
    Rename /REBOOTOK "$SYSDIR\Kestrune.scr.new" "$SYSDIR\Kestrune.scr"
    DetailPrint "Kestrune.scr is in use: the new one takes its place when Windows restarts."
  ${EndIf}
  SetOverwrite on
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; Both files it puts on the disk, in kilobytes rounded up.
  ${GetSize} "$SYSDIR" "/M=Kestrune.scr /S=0B /G=0" $0 $1 $2
  ${GetSize} "$INSTDIR" "/M=Uninstall.exe /S=0B /G=0" $3 $1 $2
  IntOp $0 $0 + $3
  IntOp $0 $0 + 1023
  IntOp $0 $0 / 1024
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kestrune"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\Kestrune.scr,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Keeps a value of the user's desktop settings as it was, once: an install
; over an earlier one keeps what the first found.
!macro KeepChoice NAME
  ClearErrors
  ReadRegStr $1 HKCU "${CHOICE_KEY}" "Had${NAME}"
  ${If} ${Errors}
    ClearErrors
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "${NAME}"
    ${If} ${Errors}
      WriteRegStr HKCU "${CHOICE_KEY}" "Had${NAME}" "0"
    ${Else}
      WriteRegStr HKCU "${CHOICE_KEY}" "Had${NAME}" "1"
      WriteRegStr HKCU "${CHOICE_KEY}" "${NAME}" $0
    ${EndIf}
  ${EndIf}
!macroend

Section /o "Make Kestrune my screen saver" SecUseIt
  !insertmacro KeepChoice "SCRNSAVE.EXE"
  !insertmacro KeepChoice "ScreenSaveActive"
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\Kestrune.scr"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
SectionEnd

Function .onInit
  SetRegView 64
  !insertmacro OwnUser
  StrCpy $OwnUser $0
  ${If} $OwnUser == 0
    ; Another account's settings are not the user's: the choice is left to the user.
    !insertmacro UnselectSection ${SecUseIt}
    !insertmacro SetSectionFlag ${SecUseIt} ${SF_RO}
    Return
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/SAVER" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecUseIt}
  ${EndIf}
FunctionEnd

Function FinishShow
  ${If} $OwnUser == 0
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
    SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
  ${EndIf}
FunctionEnd

Function .onInstSuccess
  ${If} ${RebootFlag}
    SetErrorLevel 3010
  ${EndIf}
FunctionEnd

Function OpenSettings
  Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; Gives a desktop value back as the installer found it, where it still holds
; what the installer set.
!macro GiveBackChoice NAME SET
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "${NAME}"
  ReadRegStr $1 HKCU "${CHOICE_KEY}" "Had${NAME}"
  ${If} $0 == "${SET}"
  ${AndIf} $1 != ""
    ${If} $1 == "1"
      ReadRegStr $2 HKCU "${CHOICE_KEY}" "${NAME}"
      WriteRegStr HKCU "${DESKTOP_KEY}" "${NAME}" $2
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "${NAME}"
    ${EndIf}
  ${EndIf}
!macroend

Section "Uninstall"
  Call un.CloseKestrune
  Delete /REBOOTOK "$SYSDIR\Kestrune.scr"
  ${If} ${RebootFlag}
    DetailPrint "Kestrune.scr is in use: it is removed when Windows restarts."
  ${EndIf}
  ; Saved by the installed program where its folder may be written.
  Delete "$SYSDIR\Kestrune.ini"
  !insertmacro GiveBackChoice "ScreenSaveActive" "1"
  !insertmacro GiveBackChoice "SCRNSAVE.EXE" "$SYSDIR\Kestrune.scr"
  ; Without a record, a saver that is no longer there: the system then runs none.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == "$SYSDIR\Kestrune.scr"
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${EndIf}
  DeleteRegKey HKCU "${CHOICE_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Kestrune"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DetailPrint "Your own Kestrune settings stay in $APPDATA\kestrune; delete that folder to remove them."
SectionEnd

Function un.FinishPre
  ${IfNot} ${RebootFlag}
    Abort
  ${EndIf}
FunctionEnd

Function un.onUninstSuccess
  ${If} ${RebootFlag}
    SetErrorLevel 3010
  ${EndIf}
FunctionEnd
