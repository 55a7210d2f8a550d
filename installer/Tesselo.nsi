; Tesselo's setup program: installs Tesselo.exe for every user of the machine, adds
; "Split with Tesselo" to every file's context menu and "Combine with Tesselo" to pieces,
; a Start-menu entry that shows the About box, and an uninstaller listed in Apps & features.
; /S installs, or uninstalls, without a question.
;
; makensis gets from the build:
;   TESSELO_EXE   the program to install; its version resource gives DisplayVersion
;   TESSELO_ICON  the program icon, for the setup program and the uninstaller
;   PUBLISHER     the company name of the version resource
;   OUTFILE       the setup program to write
;
; Setup and uninstaller are 32-bit like the program, so they see the registry as it does:
; HKLM\Software\Oxwald\Tesselo is the program's own setting (under Wow6432Node on 64-bit
; Windows), and the uninstall entry goes where Windows lists 32-bit programs. The verbs go to
; Software\Classes, which both views share.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!getdllversion "${TESSELO_EXE}" EXE_VERSION_
!define VERSION "${EXE_VERSION_1}.${EXE_VERSION_2}.${EXE_VERSION_3}.${EXE_VERSION_4}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesselo"
!define SETTINGS_KEY "Software\Oxwald\Tesselo"
!define SPLIT_VERB "Software\Classes\*\shell\TesseloSplit"
!define PIECE_TYPE "Software\Classes\Tesselo.Piece"

Name "Tesselo"
OutFile "${OUTFILE}"
Icon "${TESSELO_ICON}"
UninstallIcon "${TESSELO_ICON}"
InstallDir "$PROGRAMFILES\Tesselo"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "/oname=Tesselo.exe" "${TESSELO_EXE}"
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

Section Uninstall
  Delete "$INSTDIR\Tesselo.exe"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Tesselo.lnk"

  DeleteRegKey HKLM "${SPLIT_VERB}"
  DeleteRegKey HKLM "${PIECE_TYPE}"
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
