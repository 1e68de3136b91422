/* The installer runtime, carried inside the native builder as Tarnwick.exe carries it as a
   resource. TARNWICK_RUNTIME_IMAGE is the quoted path of the built TarnwickRuntime.exe. */
    .section .rodata
    .balign 16
    .globl tarnwick_runtime_image
    .globl tarnwick_runtime_image_end
tarnwick_runtime_image:
    .incbin TARNWICK_RUNTIME_IMAGE
tarnwick_runtime_image_end:
    .section .note.GNU-stack,"",@progbits
