# ResourceTest: reads Tesselo.exe's version information, program icon and headers
# back through the Win32 API (under Wine in the Windows build).
add_executable(ResourceTest ${CMAKE_CURRENT_LIST_DIR}/ResourceTest.cpp)
target_compile_definitions(ResourceTest PRIVATE TESSELO_EXE_PATH="$<TARGET_FILE:Tesselo>")
target_link_libraries(ResourceTest PRIVATE GTest::gtest_main version)
add_dependencies(ResourceTest Tesselo)
add_test(NAME ResourceTest COMMAND ResourceTest)
