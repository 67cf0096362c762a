; The Windows installer: for the current user (the default, into %LOCALAPPDATA%\Programs, run
; as the user who started it: no elevation) or for all users (Program Files: it asks for an
; administrator only then, by starting itself again elevated), a Start-menu entry, and an
; uninstaller that removes the program and keeps the user's settings unless asked (a box to tick,
; or /RemoveSettings with /S). /S with /CurrentUser or /AllUsers installs without pages.
;
; makensis -DVERSION=<x.y.z> -DSOURCE=<deployed folder> -DICON=<.ico> -DOUTFILE=<.exe> installer.nsi
Unicode true
SetCompressor /SOLID lzma
; The files keep the dates the deployed folder gives them (the commit's), so that one commit
; gives one installer, byte for byte.
SetDateSave on

!define EXE "countdown-timer.exe"
!define FOLDER "Countdown timer" ; the install folder and the Start-menu entry, in every language
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\CountdownTimer"
!define PUBLISHER "Tarnovel"

Name "$(ProductName)"
OutFile "${OUTFILE}"
; The manifest asks for no elevation (asInvoker): a per-user install needs none.
RequestExecutionLevel user

!define MULTIUSER_INSTALLMODEPAGE ; the mode page's texts from NSIS's own language files
!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh
!include Sections.nsh
!include nsDialogs.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_FINISHPAGE_RUN_NOTCHECKED

Var InstallMode ; CurrentUser or AllUsers
Var Elevated    ; 1 when this process may write for all users
Var ModeAllUsers
Var ModeCurrentUser

Page custom InstallModePage InstallModeLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

; As the interface names itself in each language (its window's caption).
LangString ProductName ${LANG_ENGLISH} "Countdown timer"
LangString ProductName ${LANG_SIMPCHINESE} "倒计时器"
LangString NeedsAdministrator ${LANG_ENGLISH} "An administrator's permission is needed to install or remove $(^Name) for all users."
LangString NeedsAdministrator ${LANG_SIMPCHINESE} "为所有用户安装或卸载 $(^Name) 需要管理员权限。"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Countdown timer"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Countdown timer installer"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "MIT License"

; The installer and the uninstaller alike: $0 := AllUsers, CurrentUser or "" from the command
; line, $1 := the whole command line's parameters.
!macro ReadModeFromCommandLine
    ${GetParameters} $1
    StrCpy $0 ""
    ClearErrors
    ${GetOptions} $1 "/AllUsers" $2
    ${IfNot} ${Errors}
        StrCpy $0 AllUsers
    ${EndIf}
    ClearErrors
    ${GetOptions} $1 "/CurrentUser" $2
    ${IfNot} ${Errors}
        StrCpy $0 CurrentUser
    ${EndIf}
!macroend

; Whether this process holds an administrator's rights now (elevated, or UAC off).
!macro FindElevation
    UserInfo::GetAccountType
    Pop $2
    StrCpy $Elevated 0
    ${If} $2 == "Admin"
        StrCpy $Elevated 1
    ${EndIf}
!macroend

; Runs `file` with `parameters` elevated (the UAC prompt) and waits for it; $0 := its exit code,
; or "" when it did not start (the prompt refused). The copy is told that it is the elevated one:
; should it still lack the rights (no UAC to ask), it says so and ends instead of asking again.
!macro RunElevated UN
Function ${UN}RunElevated
    Exch $R1 ; parameters
    Exch
    Exch $R0 ; file
    Push $R2
    Push $R3
    StrCpy $0 ""
    ${GetParameters} $R2
    ClearErrors
    ${GetOptions} $R2 "/ElevatedCopy" $R3
    ${IfNot} ${Errors}
        MessageBox MB_ICONSTOP "$(NeedsAdministrator)" /SD IDOK
        StrCpy $0 5 ; access denied
        Goto done
    ${EndIf}
    StrCpy $R1 "$R1 /ElevatedCopy"
    ; SHELLEXECUTEINFOW with SEE_MASK_NOCLOSEPROCESS, so that the process can be waited for.
    System::Call '*(i 60, i 0x40, p $HWNDPARENT, w "runas", w R0, w R1, p 0, i 1, p, p, p, p, i, p, p) p .R2'
    System::Call 'shell32::ShellExecuteExW(p R2) i .R3'
    ${If} $R3 <> 0
        System::Call '*$R2(i, i, p, p, p, p, p, i, p, p, p, p, i, p, p .R3)'
        System::Call 'kernel32::WaitForSingleObject(p R3, i -1)'
        System::Call 'kernel32::GetExitCodeProcess(p R3, *i .r0)'
        System::Call 'kernel32::CloseHandle(p R3)'
    ${EndIf}
    System::Free $R2
    done:
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd
!macroend
!insertmacro RunElevated ""
!insertmacro RunElevated "un."

; The folders, the registry hive and the install folder of a mode.
Function UseMode
    ${If} $InstallMode == AllUsers
        SetShellVarContext all
        StrCpy $INSTDIR "$PROGRAMFILES64\${FOLDER}"
        ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${Else}
        SetShellVarContext current
        StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${FOLDER}"
        ReadRegStr $2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${EndIf}
    ${If} $2 != ""
        StrCpy $INSTDIR $2 ; where the last install of this mode went
    ${EndIf}
FunctionEnd

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "$(ProductName) needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    !insertmacro FindElevation
    !insertmacro ReadModeFromCommandLine
    StrCpy $InstallMode $0
    ${If} $InstallMode == ""
        ; Per user, unless this program was installed only for all users before.
        StrCpy $InstallMode CurrentUser
        ReadRegStr $2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
        ReadRegStr $3 HKLM "${UNINSTALL_KEY}" "InstallLocation"
        ${If} $2 == ""
        ${AndIf} $3 != ""
            StrCpy $InstallMode AllUsers
        ${EndIf}
    ${EndIf}
    ; A silent install for all users started without the rights: the elevated copy does it.
    ${If} ${Silent}
    ${AndIf} $InstallMode == AllUsers
    ${AndIf} $Elevated == 0
        Push $EXEPATH
        Push "$1"
        Call RunElevated
        ${If} $0 == ""
            SetErrorLevel 5 ; access denied: the prompt was refused
        ${Else}
            SetErrorLevel $0
        ${EndIf}
        Quit
    ${EndIf}
    Call UseMode
FunctionEnd

; Just me or all users; the page is left out when the command line or an elevated start chose.
Function InstallModePage
    !insertmacro ReadModeFromCommandLine
    ${If} $0 != ""
        Abort
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "$(MULTIUSER_TEXT_INSTALLMODE_TITLE)" "$(MULTIUSER_TEXT_INSTALLMODE_SUBTITLE)"
    nsDialogs::Create 1018
    Pop $2
    ${NSD_CreateLabel} 0 2u 100% 42u "$(MULTIUSER_INNERTEXT_INSTALLMODE_TOP)"
    Pop $2
    ${NSD_CreateRadioButton} 15u 50u -15u 10u "$(MULTIUSER_INNERTEXT_INSTALLMODE_CURRENTUSER)"
    Pop $ModeCurrentUser
    ${NSD_CreateRadioButton} 15u 70u -15u 10u "$(MULTIUSER_INNERTEXT_INSTALLMODE_ALLUSERS)"
    Pop $ModeAllUsers
    ${If} $InstallMode == AllUsers
        ${NSD_Check} $ModeAllUsers
    ${Else}
        ${NSD_Check} $ModeCurrentUser
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function InstallModeLeave
    ${NSD_GetState} $ModeAllUsers $2
    ${If} $2 == ${BST_CHECKED}
        StrCpy $InstallMode AllUsers
    ${Else}
        StrCpy $InstallMode CurrentUser
    ${EndIf}
    ${If} $InstallMode == AllUsers
    ${AndIf} $Elevated == 0
        ; Only now the administrator is asked for: the elevated copy goes on from the next page.
        HideWindow
        Push $EXEPATH
        Push "/AllUsers"
        Call RunElevated
        ${If} $0 == ""
            ShowWindow $HWNDPARENT ${SW_SHOW}
            BringToFront
            Abort ; the prompt was refused: back to the choice
        ${EndIf}
        Quit
    ${EndIf}
    Call UseMode
FunctionEnd

Section "Program" SecProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    File "${SOURCE}\*.exe"
    File "${SOURCE}\*.dll"
    File "${SOURCE}\LICENSE.txt"
    File "${SOURCE}\README.txt"
    SetOutPath "$INSTDIR\platforms"
    File "${SOURCE}\platforms\*.dll"
    SetOutPath "$INSTDIR\styles"
    File "${SOURCE}\styles\*.dll"
    SetOutPath "$INSTDIR\translations"
    File "${SOURCE}\translations\*.qm"
    SetOutPath "$INSTDIR\licenses"
    File /r "${SOURCE}\licenses\*"
    SetOutPath "$INSTDIR"

    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${FOLDER}.lnk" "$INSTDIR\${EXE}"

    ${GetSize} "$INSTDIR" "/S=0K" $2 $3 $4
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "$(ProductName)"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $2
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$InstallMode"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The program's own files, each by name: whatever else the folder holds (the user's settings
; among it) stays.
Section "un.Program" UnSecProgram
    SectionIn RO
    Delete "$SMPROGRAMS\${FOLDER}.lnk"
    Delete "$INSTDIR\${EXE}"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\platforms\qwindows.dll"
    Delete "$INSTDIR\styles\qwindowsvistastyle.dll"
    Delete "$INSTDIR\translations\qtbase_*.qm"
    RMDir /r "$INSTDIR\licenses"
    RMDir "$INSTDIR\platforms"
    RMDir "$INSTDIR\styles"
    RMDir "$INSTDIR\translations"
    Delete "$INSTDIR\uninstall.exe"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

; Off unless the user ticks it: settings outlive an uninstall, as users expect of a reinstall.
Section /o "un.Settings (config.ini, language.ini)" UnSecSettings
    Delete "$INSTDIR\config.ini"
    Delete "$INSTDIR\language.ini"
    SetShellVarContext current
    Delete "$LOCALAPPDATA\countdown-timer\config.ini"
    Delete "$LOCALAPPDATA\countdown-timer\language.ini"
    RMDir "$LOCALAPPDATA\countdown-timer"
SectionEnd

Section "-un.Folder"
    RMDir "$INSTDIR" ; only when nothing is left in it
SectionEnd

; After the sections, whose numbers it uses.
Function un.onInit
    SetRegView 64
    !insertmacro FindElevation
    !insertmacro ReadModeFromCommandLine
    StrCpy $InstallMode $0
    ${If} $InstallMode == ""
        ReadRegStr $InstallMode HKCU "${UNINSTALL_KEY}" "InstallMode"
        ${If} $InstallMode == ""
            StrCpy $InstallMode AllUsers
        ${EndIf}
    ${EndIf}
    ; An install for all users is removed with an administrator's rights, asked for here.
    ${If} $InstallMode == AllUsers
    ${AndIf} $Elevated == 0
        Push $EXEPATH
        Push "$1 /AllUsers _?=$INSTDIR"
        Call un.RunElevated
        ${If} $0 == ""
            SetErrorLevel 5
        ${Else}
            SetErrorLevel $0
        ${EndIf}
        Quit
    ${EndIf}
    ${If} $InstallMode == AllUsers
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
    ; /RemoveSettings ticks the settings for an uninstall without pages (/S).
    ClearErrors
    ${GetOptions} $1 "/RemoveSettings" $2
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${UnSecSettings}
    ${EndIf}
FunctionEnd
