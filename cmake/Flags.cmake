# Warnings are errors in all of our own code.
set(TARVO_WARNINGS -Wall -Wextra -Werror -Wshadow -Wformat=2 -Wundef)

# The plug-in runs on a receiver with nothing but the C library: no exceptions,
# no RTTI, no thread-safe statics (they would need the C++ runtime), hidden symbols.
set(TARVO_PLUGIN_FLAGS ${TARVO_WARNINGS} -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -fvisibility=hidden -fvisibility-inlines-hidden)

if(TARVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
