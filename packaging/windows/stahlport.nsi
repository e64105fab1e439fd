; The Windows installer, made by scripts/package-windows with makensis:
;   makensis -DVERSION=V -DICON=ICO -DOUTFILE=FILE stahlport.nsi
; with files.nsh and unfiles.nsh on the include path (written by the
; packaging script): they name each file of the zip, so that the
; uninstaller removes what was installed and nothing else: a player's own
; scenarios in Levels stay, and settings and saves live in the player's
; application data, which neither touches.
Unicode true
SetCompressor /SOLID lzma
!include x64.nsh

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\stahlport"

Name "stahlport ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\stahlport"
RequestExecutionLevel admin
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "stahlport"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "stahlport ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "the stahlport developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !include "files.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\stahlport.lnk" "$INSTDIR\stahlport.exe" "" "$INSTDIR\stahlport.exe" 0
  WriteRegStr HKLM "${KEY}" "DisplayName" "stahlport"
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${KEY}" "Publisher" "the stahlport developers"
  WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\stahlport.exe,0"
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  !include "unfiles.nsh"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\stahlport.lnk"
  ; Removed only when empty: a player's own files stay.
  RMDir "$INSTDIR\Levels"
  RMDir "$INSTDIR\licences"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${KEY}"
SectionEnd
