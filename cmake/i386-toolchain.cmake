# 32-bit build on an x86-64 host. This kernel cannot run i386 programs, so tests run under
# qemu-i386 (user-mode emulation) as the cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# SSE arithmetic: double and float results are rounded as the IEEE types say, not kept in x87
# extended precision, so the page set-up computes the same pixels in both builds.
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
find_program(KORVA_QEMU_I386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVA_QEMU_I386})
# Debian's multiarch folders, where the i386 packages (GoogleTest) put their libraries.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
