// The default settings' frame as a minimal program would write it: one function, constants
// in place, the same GL calls in the same order as the renderer's.
#include "bench/hand_drawn_frame.h"

// The square stands on a corner: left, bottom, right, top, counter-clockwise.
static void Corners(const Element* e) {
    const float h = e->halfSize, t = e->twist;
    glVertex3f(e->x - h, e->y - t, e->z);
    glVertex3f(e->x + t, e->y - h, e->z);
    glVertex3f(e->x + h, e->y + t, e->z);
    glVertex3f(e->x - t, e->y + h, e->z);
}

void DrawTableByHand(const Element* elements, int count, GLbitfield clearMask) {
    glDrawBuffer(GL_BACK);
    glClear(clearMask);
    glPushMatrix();
    glScalef(4.0f, 4.0f, 4.0f);
    glRotatef(-45.0f, 1.0f, 0.0f, 0.0f);
    glShadeModel(GL_FLAT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    for (const Element* e = elements; e != elements + count; ++e) {
        glNormal3f(0.0f, 0.0f, 1.0f);
        glLineWidth(5.0f);
        glPushMatrix();
        glBegin(GL_LINE_LOOP);
        glColor4f(0.6f, 0.6f, 0.6f, 1.0f);
        Corners(e);
        glEnd();
        glPopMatrix();
        glPushMatrix();
        glBegin(GL_QUADS);
        glColor4fv(&e->red);
        Corners(e);
        glEnd();
        glPopMatrix();
    }
    glPopMatrix();
    glFinish();
}
