// A module that breaks both promises of a plug-in: it defines a second dynamic
// symbol and needs the maths library. scripts/check-plugin must reject it.
#include <math.h>

__attribute__((visibility("default"))) int plugin_exec(void* list) {
    return list == 0 ? 0 : -1;
}

__attribute__((visibility("default"))) double plugin_extra(double x) {
    return cos(x);
}
