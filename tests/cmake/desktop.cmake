# The desktop host's parts that need no window: the bridge stand-ins, the
# URL rule and the SDL2_mixer backend (on SDL's dummy audio driver).
file(GLOB _desktop_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/desktop/*_test.cpp)
# The tests that open a real GL window on their own virtual display.
set(_desktop_gl_tests ${CMAKE_CURRENT_SOURCE_DIR}/desktop/SubBufferCopy_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/desktop/GLWindowExit_test.cpp)
# The tests that open a real window without GL on their own virtual display:
# a program of their own, so that no GL test loads the driver into it.
set(_desktop_window_tests ${CMAKE_CURRENT_SOURCE_DIR}/desktop/SurfacePresenter_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/desktop/SoftwareWindow_test.cpp)
list(REMOVE_ITEM _desktop_tests ${_desktop_gl_tests} ${_desktop_window_tests})
if(TARGET gleamdrop_sdl_host AND _desktop_tests)
  gleamdrop_sdl_test_program(desktop_tests desktop_tests "SDL_AUDIODRIVER=dummy" ${_desktop_tests})
endif()
if(TARGET gleamdrop_sdl_host)
  # Mesa's software driver and D-Bus keep allocations past the end of the
  # process, some of them in a driver already unloaded, so the leak checker
  # reports them without a name to suppress them by. The address and
  # undefined-behaviour checks stay on.
  gleamdrop_sdl_test_program(desktop_gl_tests desktop_tests "ASAN_OPTIONS=detect_leaks=0"
    ${_desktop_gl_tests})
  # One variable only (a list would be read as more properties); the game's
  # test picks SDL's dummy audio driver itself.
  gleamdrop_sdl_test_program(desktop_window_tests desktop_tests
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/desktop/lsan_suppressions.txt"
    ${_desktop_window_tests})
endif()

# The real window under a virtual display with a window manager: resized,
# full screen and opened again, its picture checked (tests/desktop/window_picture.py),
# drawn with GL and without.
find_program(GLEAMDROP_PYTHON3 python3)
if(TARGET gleamdrop AND GLEAMDROP_PYTHON3)
  foreach(_renderer gl software)
    set(_name DesktopWindow.PictureKeepsItsShapeAndTheWindowItsPlace)
    if(_renderer STREQUAL "software")
      set(_name ${_name}WithoutGL)
    endif()
    add_test(NAME ${_name}
      COMMAND ${GLEAMDROP_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/desktop/window_picture.py
        $<TARGET_FILE:gleamdrop> ${_renderer}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(${_name} PROPERTIES
      LABELS desktop_window SKIP_RETURN_CODE 77 TIMEOUT 120)
  endforeach()
endif()

# The game's options and GLEAMDROP_RENDERER: help, refusals and which wins.
if(TARGET gleamdrop AND GLEAMDROP_PYTHON3)
  add_test(NAME DesktopCommandLine.OptionsAndTheRendererVariable
    COMMAND ${GLEAMDROP_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/desktop/command_line.py
      $<TARGET_FILE:gleamdrop>
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(DesktopCommandLine.OptionsAndTheRendererVariable PROPERTIES
    LABELS desktop_tests TIMEOUT 120)
endif()
