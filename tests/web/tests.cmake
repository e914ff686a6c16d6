# pentad-web's tests: its parts and its HTTP interface in one program, and the page in a real
# browser. The Windows build runs both under Wine: the test program, and pentad-web.exe driven
# from Linux's browser.
add_executable(pentad_web_tests
  tests/web/http_client.cpp
  tests/web/game_line_test.cpp
  tests/web/game_review_test.cpp
  tests/web/search_worker_test.cpp
  tests/web/web_game_test.cpp
  tests/web/web_server_test.cpp
)
target_link_libraries(pentad_web_tests PRIVATE pentad_web GTest::gtest GTest::gtest_main)
target_include_directories(pentad_web_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
pentad_target_flags(pentad_web_tests)
gtest_discover_tests(pentad_web_tests DISCOVERY_TIMEOUT 120)

# Headless Chromium, driven by Selenium, plays a game on the page. Debian's Selenium belongs to
# Debian's Python, which a python3 earlier on PATH may not be.
set(PENTAD_WEB_RUN_WITH "")
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(PENTAD_WEB_RUN_WITH --run-with ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()
add_test(NAME web_browser
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/browser_test.py
    ${PENTAD_WEB_RUN_WITH} $<TARGET_FILE:pentad-web> --screenshots ${CMAKE_BINARY_DIR}/web-pictures)
