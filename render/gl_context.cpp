// The portable half of the GL context module: calls into the platform that created the
// context, so that programs and tests hold one kind of handle whatever draws underneath.
#include "render/gl_context.h"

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
