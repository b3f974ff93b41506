; The installer of Kobalist for Windows, kobalist-setup.exe: the program and its browser relay
; in Program Files, a Start-menu shortcut for every user, and an uninstaller registered in
; Add/Remove Programs. The uninstaller takes away what the installer put in place and nothing
; of the user's: the settings file (kobalist.ini, beside the program or in %APPDATA%\Kobalist),
; the run journals and the browser's profile stay.
;   makensis -DVERSION=1.0.0 -DPROGRAM=kobalist.exe -DRELAY=kobalist-browser-relay.exe
;            -DICON=kobalist.ico -DOUTFILE=kobalist-setup.exe kobalist.nsi
Unicode true
; The programs are 64-bit, and so is the installer: it writes the 64-bit registry and
; Program Files, and runs where only 64-bit programs do.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kobalist"
!define PUBLISHER "corvane-lab"

Name "Kobalist"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kobalist"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Kobalist"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Kobalist ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; No "run it now" on the last page: the program would run elevated, find Program Files
; writable and keep its settings there, out of reach of the seller's own later starts.
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Kobalist"
  SetOutPath "$INSTDIR"
  File "/oname=kobalist.exe" "${PROGRAM}"
  File "/oname=kobalist-browser-relay.exe" "${RELAY}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Kobalist.lnk" "$INSTDIR\kobalist.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kobalist"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kobalist.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\kobalist.exe"
  Delete "$INSTDIR\kobalist-browser-relay.exe"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\Kobalist.lnk"
  ; Removed only when empty, so a kobalist.ini kept beside the program stays with its folder.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
