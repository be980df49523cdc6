// Meta capabilities, models and families: setters that keep their values and log their calls.
#include "internal.h"

using namespace devmodel9_internal;

namespace {
// A null text is recorded as empty, so a record never holds a null string.
MX_Call_Record text_call(const char* operation, const wchar_t* text) {
    return {operation, {text ? text : L""}, {}};
}
// The numbers are moved into the record; the text list stays empty.
MX_Call_Record number_call(const char* operation, std::vector<long> numbers) {
    return {operation, {}, std::move(numbers)};
}
}  // namespace

MX_Family::MX_Family() = default;
MX_Family::~MX_Family() = default;
// A clone also copies the call log, so the copy's history starts from the original's.
MX_Family* MX_Family::clone() const { return new MX_Family(*this); }

// Each setter stores the value first and then appends a record. Repeated calls are all kept, in
// call order.
void MX_Family::set_family_id(int id) {
    m_id = id;
    m_log.push_back(number_call("set_family_id", {id}));
}

void MX_Family::set_name(const wchar_t* text) {
    m_name = MX_String(text);
    m_log.push_back(text_call("set_name", text));
}

void MX_Family::set_description(const wchar_t* text) {
    m_description = MX_String(text);
    m_log.push_back(text_call("set_description", text));
}

MX_Model::MX_Model() = default;
MX_Model::~MX_Model() = default;
MX_Model* MX_Model::clone() const { return new MX_Model(*this); }

// Shared by the model's text setters: assigns the field, then logs the call under the operation
// name passed in.
void MX_Model::log_text(const char* operation, const wchar_t* text, MX_String& field) {
    field = MX_String(text);
    m_log.push_back(text_call(operation, text));
}

void MX_Model::log_number(const char* operation, int value, int& field) {
    field = value;
    m_log.push_back(number_call(operation, {value}));
}

void MX_Model::set_model_id(int id) { log_number("set_model_id", id, m_id); }
void MX_Model::set_model_version(int version) { log_number("set_model_version", version, m_version); }
void MX_Model::set_author(const wchar_t* text) { log_text("set_author", text, m_author); }
void MX_Model::set_copyright(const wchar_t* text) { log_text("set_copyright", text, m_copyright); }
void MX_Model::set_comment(const wchar_t* text) { log_text("set_comment", text, m_comment); }
void MX_Model::set_web_address(const wchar_t* text) { log_text("set_web_address", text, m_web); }
void MX_Model::set_support_contact(const wchar_t* text) {
    log_text("set_support_contact", text, m_support);
}
void MX_Model::set_release_date(const wchar_t* text) { log_text("set_release_date", text, m_release); }
void MX_Model::set_operating_system(const wchar_t* text) {
    log_text("set_operating_system", text, m_os);
}
void MX_Model::set_languages(const wchar_t* text) { log_text("set_languages", text, m_languages); }
void MX_Model::set_driver_class(int value) { log_number("set_driver_class", value, m_class); }
void MX_Model::set_driver_flags(int value) { log_number("set_driver_flags", value, m_flags); }

// Pairs accumulate and duplicates are kept. The log entry carries two numbers, feature then level.
void MX_Model::add_capability_pair(int feature, int level) {
    m_pairs.emplace_back(feature, level);
    m_log.push_back(number_call("add_capability_pair", {feature, level}));
}

void MX_Model::set_name(const wchar_t* text) { log_text("set_name", text, m_name); }
void MX_Model::set_description(const wchar_t* text) {
    log_text("set_description", text, m_description);
}

MX_Meta_Capabilities::MX_Meta_Capabilities() = default;
MX_Meta_Capabilities::~MX_Meta_Capabilities() = default;

// Scalar fields and the log are copied first, then the family and model are cloned. Empty ones
// stay empty; a failed clone deletes the copy and answers null.
MX_Meta_Capabilities* MX_Meta_Capabilities::clone() const {
    MX_Meta_Capabilities* copy = new MX_Meta_Capabilities;
    if (!copy) return nullptr;
    copy->m_version = m_version;
    copy->m_path = m_path;
    copy->m_manufacturer = m_manufacturer;
    copy->m_type = m_type;
    copy->m_log = m_log;
    if (!clone_into(copy->m_family, m_family) || !clone_into(copy->m_model, m_model)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void MX_Meta_Capabilities::set_version(const wchar_t* text) {
    m_version = MX_String(text);
    m_log.push_back(text_call("set_version", text));
}

void MX_Meta_Capabilities::set_driver_type(int value) {
    m_type = value;
    m_log.push_back(number_call("set_driver_type", {value}));
}

void MX_Meta_Capabilities::set_driver_path(const wchar_t* text) {
    m_path = MX_String(text);
    m_log.push_back(text_call("set_driver_path", text));
}

void MX_Meta_Capabilities::set_manufacturer(const wchar_t* text) {
    m_manufacturer = MX_String(text);
    m_log.push_back(text_call("set_manufacturer", text));
}

// The family is cloned, so the caller keeps ownership, and a null family clears the slot.
// keep_copy throws before the log entry when the clone fails, so the log records only calls that
// took effect; the record carries no numbers or text.
void MX_Meta_Capabilities::set_family(const MX_Family* family) {
    keep_copy(m_family, family, L"MX_Meta_Capabilities::set_family");
    m_log.push_back(number_call("set_family", {}));
}

// Same order as set_family: the copy is kept first and logged only if it succeeds.
void MX_Meta_Capabilities::set_model(const MX_Model* model) {
    keep_copy(m_model, model, L"MX_Meta_Capabilities::set_model");
    m_log.push_back(number_call("set_model", {}));
}
