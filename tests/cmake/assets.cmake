# The walk over every asset the game names. It decodes the sounds with
# SDL2_mixer (on SDL's dummy audio driver), so it links the desktop host's
# SDL.
file(GLOB _asset_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*.cpp)
if(TARGET gleamdrop_sdl_host AND _asset_sources)
  add_executable(asset_tests ${_asset_sources})
  target_compile_options(asset_tests PRIVATE ${GLEAMDROP_WARNINGS})
  target_link_libraries(asset_tests PRIVATE gleamdrop_sdl_host gleamdrop_test_support)
  gtest_discover_tests(asset_tests DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES LABELS asset_tests ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endif()
