# The save tests that read a record written by an earlier build need the
# default save key; other keys skip them.
if(TARGET unit_data AND GLEAMDROP_SAVE_KEY_IS_DEFAULT)
  target_compile_definitions(unit_data PRIVATE GLEAMDROP_SAVE_KEY_IS_DEFAULT=1)
endif()
