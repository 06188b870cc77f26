# The project's own checks, tested on small trees of their own.
add_test(NAME CheckLayers.OrderAndAllowList
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tools/check_layers_test.sh ${CMAKE_SOURCE_DIR})
