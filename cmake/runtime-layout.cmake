# The runtime's section layout: ld's own default script with one change, made here from
# `ld --verbose` so that it always matches the linker in use. The runtime's initialised
# data (a few dozen bytes: the application object, an allocator's function table, a flag
# of zlib's) moves from a .data section of its own to the end of .idata. A section takes
# whole 512-byte blocks of the file, and .idata is writable already (the loader fills in
# the import addresses there), so the data loses no protection and the image 512 bytes.
execute_process(COMMAND ${CMAKE_LINKER} --verbose OUTPUT_VARIABLE linker_help
                RESULT_VARIABLE linker_result)
string(FIND "${linker_help}" "==================================================" first)
string(FIND "${linker_help}" "==================================================" last REVERSE)
if(NOT linker_result EQUAL 0 OR first EQUAL -1 OR first EQUAL last)
    message(FATAL_ERROR "${CMAKE_LINKER} --verbose printed no default linker script")
endif()
math(EXPR first "${first} + 50")
math(EXPR length "${last} - ${first}")
string(SUBSTRING "${linker_help}" ${first} ${length} script)

set(data_statement [=[
  .data BLOCK(__section_alignment__) :
  {
    __data_start__ = . ;
    *(.data)
    *(.data2)
    *(SORT(.data$*))
    KEEP(*(.jcr))
    __data_end__ = . ;
    *(.data_cygwin_nocopy)
  }
]=])
set(idata_end [=[
    KEEP (SORT(*)(.idata$7))
  }
]=])
set(idata_end_with_data [=[
    KEEP (SORT(*)(.idata$7))
    . = ALIGN(4);
    __data_start__ = . ;
    *(.data)
    *(.data2)
    *(SORT(.data$*))
    KEEP(*(.jcr))
    __data_end__ = . ;
  }
]=])
foreach(part data_statement idata_end)
    string(FIND "${script}" "${${part}}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "ld's default script has changed: no ${part} in it to rearrange")
    endif()
endforeach()
string(REPLACE "${data_statement}" "" script "${script}")
string(REPLACE "${idata_end}" "${idata_end_with_data}" script "${script}")
set(RUNTIME_LAYOUT_SCRIPT ${CMAKE_BINARY_DIR}/generated/runtime-layout.ld)
file(WRITE ${RUNTIME_LAYOUT_SCRIPT} "${script}")
