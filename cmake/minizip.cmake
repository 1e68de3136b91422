# minizip, the ZIP layer from zlib's contributions, compiled from the sources that
# scripts/setup takes from Debian's zlib source package. Writing and reading are separate
# libraries so that the installer runtime carries only the reader.
set(MINIZIP_DIR ${TARNWICK_DEPS_DIR}/minizip)
if(NOT EXISTS ${MINIZIP_DIR}/unzip.c)
    message(FATAL_ERROR "minizip sources missing in ${MINIZIP_DIR}: run scripts/setup")
endif()

find_library(ZLIB_STATIC NAMES libz.a z REQUIRED)

foreach(part zip unzip)
    add_library(minizip_${part} STATIC ${MINIZIP_DIR}/${part}.c ${MINIZIP_DIR}/ioapi.c)
    target_include_directories(minizip_${part} SYSTEM PUBLIC ${MINIZIP_DIR})
    # No encryption: packages carry no password, and crypt.h's code would only add size.
    target_compile_definitions(minizip_${part} PRIVATE NOCRYPT NOUNCRYPT USE_FILE32API
                               __USE_MINGW_ANSI_STDIO=0)
    target_compile_options(minizip_${part} PRIVATE -Os -ffunction-sections -fdata-sections
                           -fno-asynchronous-unwind-tables -w)
    target_link_libraries(minizip_${part} PUBLIC ${ZLIB_STATIC})
endforeach()
