// The portable half of the GL context module: calls into the platform that created the
// context, so that programs and tests hold one kind of handle whatever draws underneath.
#include "context/gl_context.h"

#include <cstring>

int MakeGlContextCurrent(GlContext* c) {
    return c->ops ? c->ops->makeCurrent(c) : 0;
}

int PresentGlFrame(GlContext* c) {
    return c->ops ? c->ops->present(c) : 0;
}

void ReleaseGlContext(GlContext* c) {
    if (c->ops) c->ops->release(c);
    *c = GlContext{};
}

int FailGlContext(GlContext* c, GlFailure why) {
    ReleaseGlContext(c);
    c->failure = why;
    return 0;
}

int HasGlExtension(const char* extensions, const char* name) {
    if (!extensions) return 0;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(extensions, name); p; p = std::strstr(p + n, name))
        if ((p == extensions || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return 1;
    return 0;
}
