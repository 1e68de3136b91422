# LZMA, from the C sources of the LZMA SDK that scripts/setup takes from Debian's lzma
# source package. The builders compress with its LZMA2 encoder, one thread per block (the
# package's own workers run the blocks side by side, so the SDK's threads stay out); the
# runtime decodes with LzmaDec under Lzma2Dec, with the x86 branch converter beside them,
# and carries nothing else of the SDK.
set(LZMA_SOURCE_DIR ${TARNWICK_DEPS_DIR}/lzma)
if(NOT EXISTS ${LZMA_SOURCE_DIR}/LzmaDec.c)
    message(FATAL_ERROR "LZMA SDK sources missing in ${LZMA_SOURCE_DIR}: run scripts/setup")
endif()

add_library(lzma_encoder STATIC
    ${LZMA_SOURCE_DIR}/LzFind.c ${LZMA_SOURCE_DIR}/LzmaEnc.c ${LZMA_SOURCE_DIR}/Lzma2Enc.c
    ${LZMA_SOURCE_DIR}/Bra86.c)
target_include_directories(lzma_encoder SYSTEM PUBLIC ${LZMA_SOURCE_DIR})
target_compile_definitions(lzma_encoder PUBLIC _7ZIP_ST)
target_compile_options(lzma_encoder PRIVATE -O2 -w)

# The decoder rides in every installer: small code before speed, and only what is used.
# _LZMA_SIZE_OPT decodes the bit trees in loops rather than unrolled, half a kilobyte less.
add_library(lzma_decoder STATIC
    ${LZMA_SOURCE_DIR}/LzmaDec.c ${LZMA_SOURCE_DIR}/Lzma2Dec.c ${LZMA_SOURCE_DIR}/Bra86.c)
target_include_directories(lzma_decoder SYSTEM PUBLIC ${LZMA_SOURCE_DIR})
target_compile_definitions(lzma_decoder PUBLIC _7ZIP_ST PRIVATE _LZMA_SIZE_OPT)
target_compile_options(lzma_decoder PRIVATE ${TARNWICK_SIZE_OPTIONS} -ffunction-sections -fdata-sections
                       -fno-asynchronous-unwind-tables -w ${TARNWICK_LTO_OPTIONS})
