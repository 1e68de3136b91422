# The native build (host compiler) of the command `tarnwick` and of the unit tests of
# package/, builder/ and cli/, in the folder native/ of this build. It carries the runtime
# built here, so it is configured and built after it, every time this build is.
include(ExternalProject)
find_program(TARNWICK_HOST_CXX NAMES g++ c++ REQUIRED)
find_program(TARNWICK_HOST_CC NAMES gcc cc REQUIRED)
set(TARNWICK_NATIVE_DIR ${CMAKE_BINARY_DIR}/native)
ExternalProject_Add(native
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${TARNWICK_NATIVE_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_C_COMPILER=${TARNWICK_HOST_CC} -DCMAKE_CXX_COMPILER=${TARNWICK_HOST_CXX}
               -DTARNWICK_RUNTIME_IMAGE=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/TarnwickRuntime.exe
               -DTARNWICK_DEPS_DIR=${TARNWICK_DEPS_DIR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    DEPENDS TarnwickRuntime)
set(TARNWICK_NATIVE_COMMAND ${TARNWICK_NATIVE_DIR}/bin/tarnwick)
