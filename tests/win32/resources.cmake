# ResourceTest: reads Tesselo.exe's version information, program icon and headers
# back through the Win32 API (under Wine in the Windows build).
add_executable(ResourceTest ${CMAKE_CURRENT_LIST_DIR}/ResourceTest.cpp)
target_compile_definitions(ResourceTest PRIVATE TESSELO_EXE_PATH="$<TARGET_FILE:Tesselo>")
target_link_libraries(ResourceTest PRIVATE TesseloVersion GTest::gtest_main version)
add_dependencies(ResourceTest Tesselo)
add_test(NAME ResourceTest COMMAND ResourceTest)

# InstallerTest: the setup program installs, and uninstalls, in a Wine prefix of its own.
add_executable(InstallerTest ${CMAKE_CURRENT_LIST_DIR}/InstallerTest.cpp)
target_compile_definitions(InstallerTest PRIVATE TESSELO_EXE_PATH="$<TARGET_FILE:Tesselo>"
  TESSELO_COM_PATH="$<TARGET_FILE:TesseloConsole>")
target_link_libraries(InstallerTest PRIVATE TesseloVersion GTest::gtest_main version shell32 ole32 uuid)
add_dependencies(InstallerTest installer)
add_test(NAME InstallerTest
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/installer.sh ${PROJECT_BINARY_DIR}/Tesselo-${PROJECT_VERSION}-setup.exe
          $<TARGET_FILE:InstallerTest> ${CMAKE_CURRENT_BINARY_DIR}/installer)
set_tests_properties(InstallerTest PROPERTIES TIMEOUT 480)
