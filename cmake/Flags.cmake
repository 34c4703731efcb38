# Warnings are errors in all of our own code.
set(TARVO_WARNINGS -Wall -Wextra -Werror -Wshadow -Wformat=2 -Wundef)

# The plug-in runs on a receiver with nothing but the C library: no exceptions,
# no RTTI, no thread-safe statics (they would need the C++ runtime), hidden symbols.
set(TARVO_PLUGIN_FLAGS ${TARVO_WARNINGS} -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -fvisibility=hidden -fvisibility-inlines-hidden)
# 32-bit PowerPC puts objects of up to 8 bytes into writable small-data sections, constant
# ones too; without small data the game's constants stay read-only, where the index of its
# globals (scripts/check-globals) tells them from its variables.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "powerpc")
  list(APPEND TARVO_PLUGIN_FLAGS -msdata=none)
endif()

if(TARVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Large-file interfaces everywhere: on a 32-bit machine the plain readdir, stat and lseek
# fail with EOVERFLOW on a 64-bit inode number or directory offset (as ext4 gives to
# 32-bit programs run under qemu-user); on 64-bit machines this changes nothing.
add_compile_definitions(_FILE_OFFSET_BITS=64)
