# minizip, the ZIP layer from zlib's contributions, compiled from the sources that
# scripts/setup takes from Debian's zlib source package. The builder writes with its zip;
# its unzip is a reader we did not write, for the tests. The installer runtime carries
# neither: it reads its package over the layout it checks, with zlib's inflate below.
set(MINIZIP_DIR ${TARNWICK_DEPS_DIR}/minizip)
if(NOT EXISTS ${MINIZIP_DIR}/unzip.c)
    message(FATAL_ERROR "minizip sources missing in ${MINIZIP_DIR}: run scripts/setup")
endif()

find_library(ZLIB_STATIC NAMES libz.a z REQUIRED)

# The runtime's decompressor, compiled from zlib's own sources: the prebuilt libz.a keeps
# whole objects (all of inflate.c) and eight kilobytes of CRC tables, which the runtime's
# size budget cannot carry. Here unused functions drop out and the CRC table is computed
# at the first use.
set(ZLIB_SOURCE_DIR ${TARNWICK_DEPS_DIR}/zlib)
if(NOT EXISTS ${ZLIB_SOURCE_DIR}/inflate.c)
    message(FATAL_ERROR "zlib sources missing in ${ZLIB_SOURCE_DIR}: run scripts/setup")
endif()
add_library(zlib_inflate STATIC
    ${ZLIB_SOURCE_DIR}/crc32.c ${ZLIB_SOURCE_DIR}/inffast.c ${ZLIB_SOURCE_DIR}/inflate.c
    ${ZLIB_SOURCE_DIR}/inftrees.c ${ZLIB_SOURCE_DIR}/zutil.c
    ${CMAKE_SOURCE_DIR}/runtime/reader/Adler32.c)
target_include_directories(zlib_inflate SYSTEM PUBLIC ${ZLIB_SOURCE_DIR})
# The package reader checks CRCs with its own Crc32 (runtime/reader/Crc32.cpp), at a third
# of the code of the braided crc32.c; crc32.c stays for minizip's unzip, and drops out of
# the runtime's link. BUILDFIXED builds the fixed Huffman tables at the first fixed block
# instead of storing two kilobytes of them (zlib's own caveat, threads, does not apply:
# the installer has one). NO_GZIP drops the gzip header code: the runtime inflates raw
# deflate data only, and adler32 (for zlib headers) is the small loop of Adler32.c.
target_compile_definitions(zlib_inflate PRIVATE DYNAMIC_CRC_TABLE BUILDFIXED NO_GZIP)
# No -fdata-sections here: MinGW's GCC gives every variable of its own section the
# .data$ prefix, zero-initialised ones too, so the CRC table and the fixed tables, which
# zlib computes at run time, would be stored as kilobytes of zeros in the image rather
# than in .bss. zlib's data is all used, so sections per variable gain nothing.
target_compile_options(zlib_inflate PRIVATE ${TARNWICK_SIZE_OPTIONS} -ffunction-sections
                       -fno-asynchronous-unwind-tables -w ${TARNWICK_LTO_OPTIONS})

foreach(part zip unzip)
    add_library(minizip_${part} STATIC ${MINIZIP_DIR}/${part}.c ${MINIZIP_DIR}/ioapi.c)
    target_include_directories(minizip_${part} SYSTEM PUBLIC ${MINIZIP_DIR})
    # No encryption: packages carry no password, and crypt.h's code would only add size.
    target_compile_definitions(minizip_${part} PRIVATE NOCRYPT NOUNCRYPT USE_FILE32API)
    target_link_libraries(minizip_${part} PRIVATE tarnwick_platform)
    target_compile_options(minizip_${part} PRIVATE -Os -ffunction-sections -fdata-sections
                           -fno-asynchronous-unwind-tables -w ${TARNWICK_LTO_OPTIONS})
endforeach()
target_link_libraries(minizip_zip PUBLIC ${ZLIB_STATIC})
target_link_libraries(minizip_unzip PUBLIC zlib_inflate)
