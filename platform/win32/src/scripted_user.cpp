// The scripted user's queue and the modal loop that plays it.
#include "scripted_user_internal.h"
#include "window_internal.h"

#include <win32_platform.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace {

using namespace scripted_user_internal;

struct user_state {
    std::mutex lock;
    std::deque<std::shared_ptr<scripted_user::script>> queue;
    std::vector<std::wstring> problems;
    std::vector<scripted_user::file_dialog_request> file_dialogs;
    std::vector<scripted_user::color_picker_request> color_pickers;
    std::vector<void (*)()> idle_handlers;
};

user_state& user() {
    static user_state* s = new user_state;
    return *s;
}

bool has_ended(HWND window) {
    auto* state = win32_internal::state_of<win32_internal::dialog_state>(window);
    return !state || state->ended;
}

}  // namespace

namespace scripted_user_internal {

void log_file_dialog(const scripted_user::file_dialog_request& request) {
    std::lock_guard<std::mutex> guard(user().lock);
    user().file_dialogs.push_back(request);
}

void idle() {
    win32_test::paint_pending();
    std::vector<void (*)()> handlers;
    {
        std::lock_guard<std::mutex> guard(user().lock);
        handlers = user().idle_handlers;
    }
    for (auto handler : handlers) handler();
}

}  // namespace scripted_user_internal

void win32_platform::add_idle_handler(void (*handler)()) {
    std::lock_guard<std::mutex> guard(user().lock);
    user().idle_handlers.push_back(handler);
}

void win32_platform::remove_idle_handler(void (*handler)()) {
    std::lock_guard<std::mutex> guard(user().lock);
    auto& handlers = user().idle_handlers;
    handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
}

namespace scripted_user {

script::~script() = default;

void queue(std::shared_ptr<script> next) {
    std::lock_guard<std::mutex> guard(user().lock);
    user().queue.push_back(std::move(next));
}

void queue_dialog(std::function<void(dialog&)> play) {
    auto next = std::make_shared<dialog_script>();
    next->play = std::move(play);
    queue(next);
}

void queue_message_box(int answer) {
    queue_message_box([answer](const win32_test::message_box_record&) { return answer; });
}

void queue_message_box(std::function<int(const win32_test::message_box_record&)> answer) {
    auto next = std::make_shared<message_box_script>();
    next->answer = std::move(answer);
    queue(next);
}

void queue_file_dialog(std::function<file_dialog_answer(const file_dialog_request&)> answer) {
    auto next = std::make_shared<file_dialog_script>();
    next->answer = std::move(answer);
    queue(next);
}

void queue_file_dialog(const std::wstring& chosen_path) {
    queue_file_dialog([chosen_path](const file_dialog_request&) {
        return file_dialog_answer{true, chosen_path};
    });
}

void queue_file_dialog_cancel() {
    queue_file_dialog([](const file_dialog_request&) { return file_dialog_answer{}; });
}

void queue_color_picker(std::function<int(const color_picker_request&)> answer) {
    auto next = std::make_shared<color_picker_script>();
    next->answer = std::move(answer);
    queue(next);
}

void queue_color_picker(int index) {
    queue_color_picker([index](const color_picker_request&) { return index; });
}

void queue_color_picker_cancel() {
    queue_color_picker([](const color_picker_request& request) { return request.current; });
}

int play_color_picker(const color_picker_request& request) {
    {
        std::lock_guard<std::mutex> guard(user().lock);
        user().color_pickers.push_back(request);
    }
    std::shared_ptr<color_picker_script> next = take<color_picker_script>();
    idle();  // the picker shows itself
    return next ? next->answer(request) : request.current;
}

std::shared_ptr<script> take_if(const std::function<bool(const script&)>& matches) {
    std::lock_guard<std::mutex> guard(user().lock);
    auto& q = user().queue;
    for (auto at = q.begin(); at != q.end(); ++at)
        if (matches(**at)) {
            std::shared_ptr<script> next = *at;
            q.erase(at);
            return next;
        }
    return nullptr;
}

void run_modal(HWND dialog_window) {
    std::shared_ptr<dialog_script> next = take<dialog_script>();
    idle();  // the dialog shows itself
    if (next && !has_ended(dialog_window)) {
        dialog user_view(dialog_window);
        next->play(user_view);
    }
    if (has_ended(dialog_window)) return;
    // The user leaves with the Escape key.
    SendMessageW(dialog_window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_window, IDCANCEL)));
    if (has_ended(dialog_window)) return;
    add_problem(L"the dialog \"" + dialog(dialog_window).caption() + L"\" did not end on Cancel");
    EndDialog(dialog_window, IDCANCEL);
}

size_t unplayed() {
    std::lock_guard<std::mutex> guard(user().lock);
    return user().queue.size();
}

std::vector<std::wstring> problems() {
    std::lock_guard<std::mutex> guard(user().lock);
    return user().problems;
}

void add_problem(const std::wstring& problem) {
    std::lock_guard<std::mutex> guard(user().lock);
    user().problems.push_back(problem);
}

std::vector<file_dialog_request> file_dialogs() {
    std::lock_guard<std::mutex> guard(user().lock);
    return user().file_dialogs;
}

std::vector<color_picker_request> color_pickers() {
    std::lock_guard<std::mutex> guard(user().lock);
    return user().color_pickers;
}

void reset() {
    std::lock_guard<std::mutex> guard(user().lock);
    user().queue.clear();
    user().problems.clear();
    user().file_dialogs.clear();
    user().color_pickers.clear();
}

}  // namespace scripted_user
