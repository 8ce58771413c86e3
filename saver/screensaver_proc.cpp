// The saver window procedure: settings, render state and frame timer of the one saver window,
// and the dispatch of its messages to direct or bitmap mode.
#include "render/renderer.h"
#include "saver/saver.h"
#include "scene/scene.h"
#include "settings/settings.h"

RenderState renderState = {};

// WM_CREATE: settings, device and OpenGL contexts, frame timer.
static LRESULT OnCreate(HWND window) {
    LoadSettings();
    if (settings.rendertobitmap) {
        if (!BitmapModeCreate(window)) return 0;
    } else {
        renderState.windowDc = GetDC(window);
        InitDirectGl(window);
    }
    SetTimer(window, kFrameTimer, static_cast<UINT>(settings.delay), nullptr);
    return 0;
}

// WM_SIZE: a fresh scene and a projection for the new client area; true when answered.
static bool OnSize(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    if (settings.rendertobitmap) {
        BitmapModeSize(window, client.right, client.bottom);
        return true;
    }
    BuildScene();
    SetProjection(client.right, client.bottom);
    return false;
}

// WM_TIMER, whatever the identifier: one step of the animation, shown at once in direct mode
// and at the next WM_PAINT in bitmap mode.
static void OnTimer(HWND window) {
    AdvanceScene();
    if (settings.rendertobitmap)
        InvalidateRect(window, nullptr, FALSE);
    else
        PresentFrame(renderState.windowDc);
}

// WM_DESTROY: releases exactly what is still held, the selected objects before their owners.
static void OnDestroy(HWND window) {
    KillTimer(window, kFrameTimer);
    if (!settings.rendertobitmap)
        ReleaseDirectGl(window, renderState.windowDc, renderState.glContext);
    if (renderState.palette) {
        SelectPalette(renderState.windowDc, renderState.previousPalette, TRUE);
        DeleteObject(renderState.palette);
        renderState.palette = nullptr;
        renderState.previousPalette = nullptr;
    }
    if (renderState.windowDc) {
        ReleaseDC(window, renderState.windowDc);
        renderState.windowDc = nullptr;
    }
    wglMakeCurrent(nullptr, nullptr);
    if (renderState.memoryDc) {
        if (renderState.dibSection) SelectObject(renderState.memoryDc, renderState.previousBitmap);
        DeleteDC(renderState.memoryDc);
        renderState.memoryDc = nullptr;
        renderState.previousBitmap = nullptr;
    }
    if (renderState.dibSection) {
        DeleteObject(renderState.dibSection);
        renderState.dibSection = nullptr;
    }
    if (renderState.glContext) {
        wglDeleteContext(renderState.glContext);
        renderState.glContext = nullptr;
    }
    PostQuitMessage(0);
}

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(window);
    case WM_SIZE:
        if (OnSize(window)) return 0;
        break;
    case WM_TIMER: OnTimer(window); return 0;
    case WM_PAINT:
        if (!settings.rendertobitmap) break;
        BitmapModePaint(window);
        return 0;
    case WM_QUERYNEWPALETTE:
        if (!settings.rendertobitmap) break;
        return PaletteQueryNew(window);
    case WM_PALETTECHANGED:
        if (!settings.rendertobitmap) break;
        return PaletteChanged(window, reinterpret_cast<HWND>(wParam));
    case WM_DESTROY: OnDestroy(window); break;
    default: break;
    }
    return DefScreenSaverProc(window, message, wParam, lParam);
}
