; Tesselo's setup program: installs Tesselo.exe and its console companion Tesselo.com for
; every user of the machine, adds "Split with Tesselo" to every file's context menu,
; "Combine with Tesselo" to pieces, "Verify with Tesselo" to pieces and check files, a Start-menu entry that shows the About box, and an
; uninstaller listed in Apps & features. It offers to add its folder to the PATH, so that
; "tesselo" runs in cmd and PowerShell. /S installs, or uninstalls, without a question; /PATH
; with /S adds the folder to the PATH.
;
; makensis gets from the build:
;   TESSELO_EXE   the program to install; its version resource gives DisplayVersion
;   TESSELO_COM   the console companion
;   TESSELO_ICON  the program icon, for the setup program and the uninstaller
;   PUBLISHER     the company name of the version resource
;   OUTFILE       the setup program to write
;
; Setup and uninstaller are 32-bit like the program, so they see the registry as it does:
; HKLM\Software\Oxwald\Tesselo is the program's own setting (under Wow6432Node on 64-bit
; Windows), and the uninstall entry goes where Windows lists 32-bit programs. The verbs go to
; Software\Classes, which both views share.

Unicode true
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include WinMessages.nsh
!include WordFunc.nsh

SetCompressor /SOLID lzma
RequestExecutionLevel admin

!getdllversion "${TESSELO_EXE}" EXE_VERSION_
!define VERSION "${EXE_VERSION_1}.${EXE_VERSION_2}.${EXE_VERSION_3}.${EXE_VERSION_4}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesselo"
!define SETTINGS_KEY "Software\Oxwald\Tesselo"
!define SPLIT_VERB "Software\Classes\*\shell\TesseloSplit"
!define PIECE_TYPE "Software\Classes\Tesselo.Piece"
; Check files end in .split.sha256, but Windows knows a file's type by its last extension only:
; the verb goes beside whatever program has .sha256, without taking the type over.
!define CHECK_FILES "Software\Classes\SystemFileAssociations\.sha256"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "Tesselo"
OutFile "${OUTFILE}"
Icon "${TESSELO_ICON}"
UninstallIcon "${TESSELO_ICON}"
InstallDir "$PROGRAMFILES\Tesselo"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Puts $INSTDIR into the machine's PATH ("+") or takes it out ("-"), then tells the running
; programs. A PATH as long as the setup program's strings is left alone: it would come back cut
; short, and the programs of the folders at its end would be lost.
!macro EditPath UN SIGN
Function ${UN}EditPath
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  ${WordAdd} "$0" ";" "${SIGN}$INSTDIR" $1
  StrLen $2 $0
  StrLen $3 $1
  IntOp $4 ${NSIS_MAX_STRLEN} - 1
  ${If} $2 >= $4
  ${OrIf} $3 >= $4
    MessageBox MB_OK|MB_ICONEXCLAMATION "The PATH is too long to be changed by the setup program: change it yourself ($INSTDIR)." /SD IDOK
  ${ElseIf} $0 S!= $1
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $1
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
FunctionEnd
!macroend
!insertmacro EditPath "" "+"
!insertmacro EditPath "un." "-"

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "Tesselo"
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "/oname=Tesselo.exe" "${TESSELO_EXE}"
  File "/oname=Tesselo.com" "${TESSELO_COM}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Tesselo.lnk" "$INSTDIR\Tesselo.exe"

  WriteRegStr HKLM "${SPLIT_VERB}" "" "Split with Tesselo"
  WriteRegStr HKLM "${SPLIT_VERB}\command" "" '"$INSTDIR\Tesselo.exe" /Split "%1"'
  WriteRegStr HKLM "Software\Classes\.split" "" "Tesselo.Piece"
  WriteRegStr HKLM "${PIECE_TYPE}" "" "Tesselo piece"
  WriteRegStr HKLM "${PIECE_TYPE}\DefaultIcon" "" "$INSTDIR\Tesselo.exe,0"
  WriteRegStr HKLM "${PIECE_TYPE}\shell" "" "TesseloCombine"
  WriteRegStr HKLM "${PIECE_TYPE}\shell\TesseloCombine" "" "Combine with Tesselo"
  WriteRegStr HKLM "${PIECE_TYPE}\shell\TesseloCombine\command" "" '"$INSTDIR\Tesselo.exe" /Combine "%1"'
  WriteRegStr HKLM "${PIECE_TYPE}\shell\TesseloVerify" "" "Verify with Tesselo"
  WriteRegStr HKLM "${PIECE_TYPE}\shell\TesseloVerify\command" "" '"$INSTDIR\Tesselo.exe" /Verify "%1"'
  WriteRegStr HKLM "${CHECK_FILES}\shell\TesseloVerify" "" "Verify with Tesselo"
  WriteRegStr HKLM "${CHECK_FILES}\shell\TesseloVerify\command" "" '"$INSTDIR\Tesselo.exe" /Verify "%1"'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tesselo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tesselo.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  ; Explorer shows the new verbs and the pieces' icon at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section /o "Add to the PATH (tesselo in cmd and PowerShell)" SectionPath
  Call EditPath
SectionEnd

; After the sections, whose names it uses: /PATH picks the PATH section of a silent install.
Function .onInit
  SetShellVarContext all
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PATH" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SectionPath}
  ${EndIf}
FunctionEnd

Section Uninstall
  Call un.EditPath
  Delete "$INSTDIR\Tesselo.exe"
  Delete "$INSTDIR\Tesselo.com"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Tesselo.lnk"

  DeleteRegKey HKLM "${SPLIT_VERB}"
  DeleteRegKey HKLM "${PIECE_TYPE}"
  DeleteRegKey HKLM "${CHECK_FILES}\shell\TesseloVerify"
  DeleteRegKey /ifempty HKLM "${CHECK_FILES}\shell"
  DeleteRegKey /ifempty HKLM "${CHECK_FILES}"
  ; .split is left to a program that has taken it over since.
  ReadRegStr $0 HKLM "Software\Classes\.split" ""
  StrCmp $0 "Tesselo.Piece" 0 +3
    DeleteRegValue HKLM "Software\Classes\.split" ""
    DeleteRegKey /ifempty HKLM "Software\Classes\.split"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The remembered piece size is the users', not the installer's: it goes only when they say so.
  ClearErrors
  ReadRegStr $0 HKLM "${SETTINGS_KEY}" "MaxSize"
  IfErrors done
  MessageBox MB_YESNO|MB_ICONQUESTION "Forget the piece size Tesselo remembers ($0 K)?" /SD IDNO IDNO done
    DeleteRegKey HKLM "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKLM "Software\Oxwald"
  done:

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
