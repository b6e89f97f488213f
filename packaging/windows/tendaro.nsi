; The Tendaro installer for Windows (64-bit), built by packaging/windows.md:
;   makensis /DVERSION=0.1.0 /DDEPLOY=C:\src\tendaro\deploy packaging\windows\tendaro.nsi
; DEPLOY is the folder `cmake --install` and windeployqt filled: bin\ holds
; tendaro.exe with Qt and its plugins and QML modules, share\doc\tendaro\ the
; licences, tendaro.ico the icon. Installs for every user of the machine;
; each user's data stays in their own AppData folders and is never removed.

Unicode true
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!ifndef VERSION
  !error "Pass the version: /DVERSION=0.1.0"
!endif
!ifndef DEPLOY
  !error "Pass the deployment folder: /DDEPLOY=<folder>"
!endif

!define PRODUCT "Tendaro"
!define PUBLISHER "Tendaro"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tendaro"

Name "${PRODUCT}"
OutFile "tendaro-${VERSION}-setup.exe"
InstallDir "$PROGRAMFILES64\Tendaro"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "Tendaro shop terminal installer"
VIAddVersionKey "LegalCopyright" "Tendaro"

!define MUI_ICON "${DEPLOY}\tendaro.ico"
!define MUI_UNICON "${DEPLOY}\tendaro.ico"
!define MUI_ABORTWARNING
; No "Run Tendaro" on the last page: the installer runs elevated, possibly as
; another account, and the terminal would keep its data in that account's
; folders.
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!macro RemoveDeployed FOLDER
  RMDir /r "$INSTDIR\${FOLDER}"
!macroend

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Tendaro needs 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Tendaro" SecProgram
  SectionIn RO
  ; An earlier version's QML modules are replaced whole; user data is elsewhere.
  IfFileExists "$INSTDIR\tendaro.exe" 0 +2
    RMDir /r "$INSTDIR\qml"
  SetOutPath "$INSTDIR"
  File /r "${DEPLOY}\bin\*.*"
  File "${DEPLOY}\tendaro.ico"
  SetOutPath "$INSTDIR\doc"
  File /r "${DEPLOY}\share\doc\tendaro\*.*"

  ; The Visual C++ runtime windeployqt put beside the program.
  IfFileExists "$INSTDIR\vc_redist.x64.exe" 0 +3
    ExecWait '"$INSTDIR\vc_redist.x64.exe" /install /quiet /norestart'
    Delete "$INSTDIR\vc_redist.x64.exe"

  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\Tendaro.lnk" "$INSTDIR\tendaro.exe" "" "$INSTDIR\tendaro.ico"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tendaro.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Desktop shortcut" SecDesktop
  SetOutPath "$INSTDIR"
  CreateShortCut "$DESKTOP\Tendaro.lnk" "$INSTDIR\tendaro.exe" "" "$INSTDIR\tendaro.ico"
SectionEnd

; Removes the program only. Each user's shop database (which may hold sales
; not yet sent), settings and saved sign-in stay under their AppData folders
; and in the Credential Manager.
Section "Uninstall"
  Delete "$SMPROGRAMS\Tendaro.lnk"
  Delete "$DESKTOP\Tendaro.lnk"
  ; Only what the installer put there: the folder may have been chosen by hand.
  Delete "$INSTDIR\tendaro.exe"
  Delete "$INSTDIR\tendaro.ico"
  Delete "$INSTDIR\*.dll"
  !insertmacro RemoveDeployed doc
  !insertmacro RemoveDeployed qml
  !insertmacro RemoveDeployed platforms
  !insertmacro RemoveDeployed platforminputcontexts
  !insertmacro RemoveDeployed imageformats
  !insertmacro RemoveDeployed iconengines
  !insertmacro RemoveDeployed printsupport
  !insertmacro RemoveDeployed networkinformation
  !insertmacro RemoveDeployed tls
  !insertmacro RemoveDeployed styles
  !insertmacro RemoveDeployed generic
  !insertmacro RemoveDeployed qmltooling
  !insertmacro RemoveDeployed sqldrivers
  !insertmacro RemoveDeployed translations
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
