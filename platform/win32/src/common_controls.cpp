// The common controls: the slider (trackbar) with its scroll notifications, custom drawing and
// capture release, and the progress bar.
#include "window_internal.h"

#include <win32_test.h>

#include <algorithm>
#include <utility>

namespace win32_internal {
namespace {

struct trackbar_state : control_state {
    LONG min = 0;
    LONG max = 100;
    LONG position = 0;
    LONG line = 1;
    LONG page = 20;
    LONG tic_frequency = 1;
};

struct progress_state : control_state {
    int min = 0;
    int max = 100;
    int position = 0;
    int step = 10;
};

LONG clamp(const trackbar_state& s, LONG v) { return std::max(s.min, std::min(s.max, v)); }

void scroll(HWND slider, int code, LONG position) {
    window* w = find(slider);
    if (!w || !w->parent) return;
    const UINT message = (w->style & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    const WORD at = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(position) : 0;
    SendMessageW(w->parent, message, MAKEWPARAM(code, at), reinterpret_cast<LPARAM>(slider));
}

void move_to(HWND slider, trackbar_state& s, LONG position) {
    s.position = clamp(s, position);
    invalidate(slider);
}

LRESULT key_down(HWND slider, trackbar_state& s, WPARAM key) {
    int code;
    LONG target;
    switch (key) {
        case VK_RIGHT:
        case VK_DOWN:
            code = TB_LINEDOWN;
            target = s.position + s.line;
            break;
        case VK_LEFT:
        case VK_UP:
            code = TB_LINEUP;
            target = s.position - s.line;
            break;
        case VK_NEXT:
            code = TB_PAGEDOWN;
            target = s.position + s.page;
            break;
        case VK_PRIOR:
            code = TB_PAGEUP;
            target = s.position - s.page;
            break;
        case VK_HOME:
            code = TB_TOP;
            target = s.min;
            break;
        case VK_END:
            code = TB_BOTTOM;
            target = s.max;
            break;
        default: return 0;
    }
    move_to(slider, s, target);
    scroll(slider, code, s.position);
    return 0;
}

bool moving_key(WPARAM key) {
    return key == VK_RIGHT || key == VK_DOWN || key == VK_LEFT || key == VK_UP || key == VK_NEXT ||
           key == VK_PRIOR || key == VK_HOME || key == VK_END;
}

// The custom-draw conversation of one painting: the whole control first, then (when the owner
// asks) the parts, then (when asked) the end.
void custom_draw(HWND slider, HDC dc, const RECT& client) {
    NMCUSTOMDRAW draw{};
    draw.hdc = dc;
    draw.rc = client;
    draw.dwDrawStage = CDDS_PREPAINT;
    const LRESULT answer = notify(slider, draw.hdr, NM_CUSTOMDRAW);
    if (answer & CDRF_NOTIFYITEMDRAW) {
        for (DWORD part : {TBCD_TICS, TBCD_CHANNEL, TBCD_THUMB}) {
            if (!find(slider)) return;
            draw.dwDrawStage = CDDS_ITEMPREPAINT;
            draw.dwItemSpec = part;
            if (notify(slider, draw.hdr, NM_CUSTOMDRAW) & CDRF_NOTIFYPOSTPAINT) {
                draw.dwDrawStage = CDDS_ITEMPOSTPAINT;
                notify(slider, draw.hdr, NM_CUSTOMDRAW);
            }
        }
    }
    if ((answer & CDRF_NOTIFYPOSTPAINT) && find(slider)) {
        draw.dwDrawStage = CDDS_POSTPAINT;
        draw.dwItemSpec = 0;
        notify(slider, draw.hdr, NM_CUSTOMDRAW);
    }
}

}  // namespace

std::unique_ptr<control_state> make_trackbar_state() { return std::make_unique<trackbar_state>(); }
std::unique_ptr<control_state> make_progress_state() { return std::make_unique<progress_state>(); }

bool trackbar_drag(HWND slider, const std::vector<int>& positions) {
    if (!state_of<trackbar_state>(slider)) return false;
    SetFocus(slider);
    for (int p : positions) {
        auto* s = state_of<trackbar_state>(slider);
        if (!s) return true;
        const LONG before = s->position;
        move_to(slider, *s, p);
        if (s->position != before) scroll(slider, TB_THUMBTRACK, s->position);
        // The message loop waits for the next mouse move: the slider paints meanwhile.
        win32_test::paint_pending();
    }
    auto* s = state_of<trackbar_state>(slider);
    if (!s) return true;
    scroll(slider, TB_THUMBPOSITION, s->position);
    if ((s = state_of<trackbar_state>(slider))) scroll(slider, TB_ENDTRACK, s->position);
    NMHDR released{};
    notify(slider, released, NM_RELEASEDCAPTURE);
    return true;
}

LRESULT CALLBACK trackbar_proc(HWND slider, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = state_of<trackbar_state>(slider);
    if (!s) return DefWindowProcW(slider, message, wParam, lParam);
    auto redraw = [slider](WPARAM flag) {
        if (flag) invalidate(slider);
    };
    switch (message) {
        case TBM_GETPOS: return s->position;
        case TBM_SETPOS:
            s->position = clamp(*s, static_cast<LONG>(lParam));
            redraw(wParam);
            return 0;
        case TBM_SETRANGE:
            s->min = static_cast<SHORT>(LOWORD(lParam));
            s->max = static_cast<SHORT>(HIWORD(lParam));
            s->position = clamp(*s, s->position);
            redraw(wParam);
            return 0;
        case TBM_SETRANGEMIN:
            s->min = static_cast<LONG>(lParam);
            s->position = clamp(*s, s->position);
            redraw(wParam);
            return 0;
        case TBM_SETRANGEMAX:
            s->max = static_cast<LONG>(lParam);
            s->position = clamp(*s, s->position);
            redraw(wParam);
            return 0;
        case TBM_GETRANGEMIN: return s->min;
        case TBM_GETRANGEMAX: return s->max;
        case TBM_SETTICFREQ:
            if (style_of(slider) & TBS_AUTOTICKS)
                s->tic_frequency = std::max<LONG>(1, static_cast<LONG>(wParam));
            invalidate(slider);
            return 0;
        case TBM_GETNUMTICS: {
            const DWORD style = style_of(slider);
            if (style & TBS_NOTICKS) return 0;
            if (!(style & TBS_AUTOTICKS) || s->max <= s->min) return 2;
            const LONG span = s->max - s->min;
            return span / s->tic_frequency + 1 + (span % s->tic_frequency ? 1 : 0);
        }
        case TBM_SETPAGESIZE: return std::exchange(s->page, static_cast<LONG>(lParam));
        case TBM_GETPAGESIZE: return s->page;
        case TBM_SETLINESIZE: return std::exchange(s->line, static_cast<LONG>(lParam));
        case TBM_GETLINESIZE: return s->line;
        case WM_KEYDOWN: return key_down(slider, *s, wParam);
        case WM_KEYUP:
            if (moving_key(wParam)) scroll(slider, TB_ENDTRACK, s->position);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(slider, &paint);
            custom_draw(slider, dc, paint.rcPaint);
            EndPaint(slider, &paint);
            return 0;
        }
        default: return DefWindowProcW(slider, message, wParam, lParam);
    }
}

LRESULT CALLBACK progress_proc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = state_of<progress_state>(bar);
    if (!s) return DefWindowProcW(bar, message, wParam, lParam);
    auto set_position = [&](int position) {
        const int previous = s->position;
        s->position = std::max(s->min, std::min(s->max, position));
        invalidate(bar);
        return previous;
    };
    auto set_range = [&](int min, int max) {
        const LRESULT previous = MAKELONG(s->min, s->max);
        s->min = min;
        s->max = max;
        set_position(s->position);
        return previous;
    };
    switch (message) {
        case PBM_SETRANGE:
            // The bounds are 16-bit words.
            return set_range(LOWORD(lParam), HIWORD(lParam));
        case PBM_SETRANGE32: return set_range(static_cast<int>(wParam), static_cast<int>(lParam));
        case PBM_GETRANGE:
            if (auto* range = reinterpret_cast<PPBRANGE>(lParam)) *range = {s->min, s->max};
            return wParam ? s->min : s->max;
        case PBM_SETPOS: return set_position(static_cast<int>(wParam));
        case PBM_DELTAPOS: return set_position(s->position + static_cast<int>(wParam));
        case PBM_GETPOS: return s->position;
        case PBM_SETSTEP: return std::exchange(s->step, static_cast<int>(wParam));
        case PBM_STEPIT: {
            // Past the end the bar starts over from the beginning.
            int next = s->position + s->step;
            if (next > s->max && s->max > s->min) next = s->min + (next - s->max);
            return set_position(next);
        }
        default: return DefWindowProcW(bar, message, wParam, lParam);
    }
}

}  // namespace win32_internal

extern "C" void WINAPI InitCommonControls() {}
