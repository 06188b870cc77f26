# The JNI bridge test: compiles the test's Java side of SdkBridge with javac
# and runs the bridge library against a JVM started inside the test program.
# Two Java sides: the full one, and an older one missing some methods.
if(TARGET gleamdrop_android AND NOT ANDROID)
  set(_jni_dir ${CMAKE_CURRENT_SOURCE_DIR}/jni)
  set(_jni_out ${CMAKE_CURRENT_BINARY_DIR}/jni)
  set(_jni_stamps)
  foreach(_variant java java-missing)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${_jni_dir}/${_variant}/*.java)
    set(_classes ${_jni_out}/${_variant}-classes)
    add_custom_command(
      OUTPUT ${_classes}.stamp
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${_classes}
      COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -d ${_classes} ${_sources}
      COMMAND ${CMAKE_COMMAND} -E touch ${_classes}.stamp
      DEPENDS ${_sources}
      COMMENT "Compiling the JNI test's Java classes (${_variant})"
      VERBATIM)
    list(APPEND _jni_stamps ${_classes}.stamp)
  endforeach()
  add_custom_target(jni_test_classes ALL DEPENDS ${_jni_stamps})

  add_executable(jni_tests ${_jni_dir}/SdkBridgeJni_test.cpp)
  target_compile_options(jni_tests PRIVATE ${GLEAMDROP_WARNINGS})
  # Only the bridge library: linking the core a second time would give the
  # test its own copies of the singletons the library posts to.
  target_link_libraries(jni_tests PRIVATE gleamdrop_android ${JAVA_JVM_LIBRARY} GTest::gtest Threads::Threads)
  get_filename_component(_jvm_dir ${JAVA_JVM_LIBRARY} DIRECTORY)
  set_target_properties(jni_tests PROPERTIES BUILD_RPATH "${_jvm_dir}")
  add_dependencies(jni_tests jni_test_classes)

  add_test(NAME jni.SdkBridge
    COMMAND jni_tests --classpath=${_jni_out}/java-classes --library=$<TARGET_FILE:gleamdrop_android>
            --gtest_filter=SdkBridgeJni.*)
  add_test(NAME jni.SdkBridgeMissingMethods
    COMMAND jni_tests --classpath=${_jni_out}/java-missing-classes --library=$<TARGET_FILE:gleamdrop_android>
            --gtest_filter=SdkBridgeJniMissing.*)
  # The JVM handles SIGSEGV itself (null checks, safepoints) and keeps
  # memory the leak checker cannot see through.
  set_tests_properties(jni.SdkBridge jni.SdkBridgeMissingMethods PROPERTIES
    LABELS jni
    ENVIRONMENT "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0")
endif()
