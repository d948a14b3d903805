# Builds for this machine with Clang, which brings libFuzzer and the sanitizers.
set(CMAKE_CXX_COMPILER clang++)
