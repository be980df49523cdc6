// Why a file that a plot names cannot be read or written, found before any work is done, in the
// system's words.
#pragma once

#include <string>

namespace korva_plot {

// The system's reason why `path` cannot be opened for reading ("Is a directory" for a folder), or
// empty when it can.
std::string why_unreadable(const std::string& path);

// "<message>: <why_unreadable(path)>", or the message alone when the system names no reason.
std::string with_read_reason(const std::string& message, const std::string& path);

// How a file gets written: a new file in its folder renamed over it (beside), or the file itself
// created or truncated (in place). A device or FIFO is written directly either way.
enum class Write_Way { beside, in_place };

// Why `path` cannot be written that way, or empty when it can: the system's reason for the file
// itself, or "cannot create a file in FOLDER: <reason>" for its folder.
std::string why_unwritable(const std::string& path, Write_Way way);

// Why a file that a new file beside it replaces by a rename is not one to replace although the
// permissions would let it be written: another user's file in a world-writable sticky folder
// (such as /tmp), which the system lets only its owner or the folder's replace, and which
// fs.protected_regular keeps from being written. Empty otherwise.
std::string why_not_in_sticky_folder(const std::string& path);

// The folder a file is created in, as messages name it ("." when the path names none).
std::string folder_of(const std::string& path);

}  // namespace korva_plot
