// Internal to the Windows stand-in: the kinds of script it plays itself, and the idle time of a
// waiting message loop.
#pragma once

#include <scripted_user.h>

namespace scripted_user_internal {

struct dialog_script : scripted_user::script {
    std::function<void(scripted_user::dialog&)> play;
};

struct message_box_script : scripted_user::script {
    std::function<int(const win32_test::message_box_record&)> answer;
};

struct file_dialog_script : scripted_user::script {
    std::function<scripted_user::file_dialog_answer(const scripted_user::file_dialog_request&)> answer;
};

struct color_picker_script : scripted_user::script {
    std::function<int(const scripted_user::color_picker_request&)> answer;
};

void log_file_dialog(const scripted_user::file_dialog_request& request);

// What a message loop does while it waits for input: paint, then the idle handlers.
void idle();

}  // namespace scripted_user_internal
