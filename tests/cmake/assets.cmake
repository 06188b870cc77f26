# The walk over every asset the game names. It decodes the sounds with
# SDL2_mixer (on SDL's dummy audio driver), so it links the desktop host's
# SDL.
file(GLOB _asset_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*.cpp)
if(TARGET gleamdrop_sdl_host AND _asset_sources)
  gleamdrop_sdl_test_program(asset_tests asset_tests "SDL_AUDIODRIVER=dummy" ${_asset_sources})
endif()
