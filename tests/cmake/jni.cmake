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
  set_target_properties(jni_tests PROPERTIES BUILD_RPATH "${_jvm_dir}" GLEAMDROP_SCREENS_IN_LIBRARY ON)
  add_dependencies(jni_tests jni_test_classes)

  add_test(NAME jni.SdkBridge
    COMMAND jni_tests --classpath=${_jni_out}/java-classes --library=$<TARGET_FILE:gleamdrop_android>
            --gtest_filter=SdkBridgeJni.*:SoundBridgeJni.*:AndroidHostJni.*)
  add_test(NAME jni.SdkBridgeMissingMethods
    COMMAND jni_tests --classpath=${_jni_out}/java-missing-classes --library=$<TARGET_FILE:gleamdrop_android>
            --gtest_filter=SdkBridgeJniMissing.*:SoundBridgeJniMissing.*)
  # The JVM handles SIGSEGV itself (null checks, safepoints) and keeps
  # memory the leak checker cannot see through.
  set_tests_properties(jni.SdkBridge jni.SdkBridgeMissingMethods PROPERTIES
    LABELS jni
    ENVIRONMENT "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0")
endif()

# The app's Java host on this machine's JVM. Everything of android/ except
# the Android-only glue (android/app/src/main/java/com/gleamdrop/app/device)
# is compiled with the test's harness; the native library is the Android
# host built against the JDK, plus the harness's offscreen GL context and
# probe. Two tests: the portable Java classes on their own, and the real
# game driven through its lifecycle natives in two JVM processes (play, then
# relaunch and continue). Not in the sanitizer build: a JVM started by the
# java launcher cannot load an instrumented library without preloading the
# sanitizer runtime into the whole JVM.
if(TARGET gleamdrop_android AND NOT ANDROID AND TARGET PkgConfig::EGL AND NOT GLEAMDROP_SANITIZE)
  set(_app_java_dir ${CMAKE_SOURCE_DIR}/android/app/src/main/java/com/gleamdrop/app)
  file(GLOB _app_java CONFIGURE_DEPENDS ${_app_java_dir}/*.java)
  file(GLOB _harness_java CONFIGURE_DEPENDS ${_jni_dir}/harness/java/com/gleamdrop/harness/*.java)
  set(_app_classes ${_jni_out}/app-classes)
  add_custom_command(
    OUTPUT ${_app_classes}.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_app_classes}
    COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -d ${_app_classes} ${_app_java} ${_harness_java}
    COMMAND ${CMAKE_COMMAND} -E touch ${_app_classes}.stamp
    DEPENDS ${_app_java} ${_harness_java}
    COMMENT "Compiling the app's Java host with the JVM harness"
    VERBATIM)
  add_custom_target(jni_app_classes ALL DEPENDS ${_app_classes}.stamp)

  add_library(gleamdrop_android_harness SHARED
    ${GLEAMDROP_ANDROID_SOURCES}
    ${_jni_dir}/harness/HarnessNatives.cpp
    ${CMAKE_SOURCE_DIR}/src/hosts/headless/OffscreenGL.cpp)
  target_include_directories(gleamdrop_android_harness SYSTEM PRIVATE ${JNI_INCLUDE_DIRS})
  target_compile_options(gleamdrop_android_harness PRIVATE ${GLEAMDROP_WARNINGS})
  target_link_libraries(gleamdrop_android_harness PRIVATE gleamdrop_host_kit PkgConfig::EGL)
  add_dependencies(gleamdrop_android_harness jni_app_classes)

  # The JVM of the JDK whose javac compiled the classes (an older default
  # java could not run them).
  set(_java ${JAVA_HOME}/bin/java)
  if(NOT EXISTS ${_java})
    set(_java ${Java_JAVA_EXECUTABLE})
  endif()
  add_test(NAME jni.AppJavaHost
    COMMAND ${_java} -cp ${_app_classes} com.gleamdrop.harness.PortableTests)
  add_test(NAME jni.AppLifecycle
    COMMAND ${_java} -cp ${_app_classes} com.gleamdrop.harness.AppHarness
            --library=$<TARGET_FILE:gleamdrop_android_harness>
            --assets=${CMAKE_SOURCE_DIR}/assets
            --work=${_jni_out}/app-run all)
  # Mesa's software GL needs no display; the two processes take a few
  # seconds each, more on a loaded machine.
  set_tests_properties(jni.AppJavaHost jni.AppLifecycle PROPERTIES LABELS jni TIMEOUT 600)
endif()
