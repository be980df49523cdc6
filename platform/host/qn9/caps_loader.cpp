// The standard capabilities loader: finds the driver's catalog, reads its device description and
// fills the media, resolution/colour/memory and custom capabilities of a plotter definition.
#include <qnutil9.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

std::atomic<bool> fail_next_load_switch{false};
const wchar_t load_text1[] = L"QN_DRC_Caps_Loader::Load";
constexpr int load_error_number = 103;
constexpr int error_severity = 2;

// Reads the entries of the device description; the first problem is kept in `problem`.
class Description_Reader {
public:
    explicit Description_Reader(const QN_Object& tree) : m_tree(tree) {}

    // The names of the entries (child nodes) of a section, in file order. A missing section has
    // none; an entry that is not an ordinary node is a problem.
    bool entries(const std::wstring& section, std::vector<std::wstring>& names) {
        names.clear();
        const QN_Node* node = m_tree.node(section.c_str());
        if (!node) return true;
        if (node->type() != QN_NODE_GROUP) return problem_at(section, L"is not a node");
        std::unique_ptr<QN_Iterator> it(m_tree.iterator(section.c_str(), QN_ITERATE_CHILDREN));
        if (!it) return no_storage();
        while (const QN_Node* entry = it->nextNode()) {
            if (entry->type() != QN_NODE_GROUP) return problem_at(section + L"\\" + entry->name(), L"is not a node");
            names.emplace_back(entry->name());
        }
        return true;
    }

    bool text(const std::wstring& entry, const wchar_t* name, std::wstring& value) {
        const std::wstring path = entry + L"\\" + name;
        const std::size_t size = m_tree.property_size(path.c_str());
        if (size == 0) return problem_at(path, L"missing or not a text");
        std::vector<wchar_t> buffer(size / 2 + 1, L'\0');
        m_tree.read_property(path.c_str(), buffer.data(), size);
        value = buffer.data();
        return true;
    }

    bool integer(const std::wstring& entry, const wchar_t* name, long& value, long minimum, long maximum) {
        const std::wstring path = entry + L"\\" + name;
        if (!m_tree.read_integer(path.c_str(), value)) return problem_at(path, L"missing or not an integer");
        if (value < minimum || value > maximum) return problem_at(path, L"out of range");
        return true;
    }

    bool real(const std::wstring& entry, const wchar_t* name, float& value) {
        const std::wstring path = entry + L"\\" + name;
        double read = 0;
        if (!m_tree.read_real(path.c_str(), read)) return problem_at(path, L"missing or not a number");
        value = static_cast<float>(read);
        return true;
    }

    bool problem_at(const std::wstring& path, const wchar_t* what) {
        problem = path + L": " + what;
        return false;
    }
    bool no_storage() {
        problem = L"no storage";
        return false;
    }

    std::wstring problem;

private:
    const QN_Object& m_tree;
};

const wchar_t media_descriptions[] = L"\\Device\\media_descriptions";
const wchar_t media_sources[] = L"\\Device\\media_sources";
const wchar_t media_sizes[] = L"\\Device\\media_sizes";
const wchar_t resolution_color_memory[] = L"\\Device\\resolution_color_memory";
const wchar_t custom_capabilities[] = L"\\Device\\custom_capabilities";

std::wstring entry_path(const wchar_t* section, const std::wstring& name) { return section + (L"\\" + name); }

bool fill_media(Description_Reader& reader, MX_Media_Capabilities& media, bool merge) {
    std::vector<std::wstring> names;
    if (!reader.entries(media_descriptions, names)) return false;
    for (const std::wstring& name : names) {
        long units = 0;
        if (!reader.integer(entry_path(media_descriptions, name), L"units", units, 0, 255)) return false;
        if (merge && media.media_descriptions()->find_by_name(name.c_str())) continue;
        if (!media.add_media_description(name.c_str(), static_cast<unsigned char>(units))) return reader.no_storage();
    }

    if (!reader.entries(media_sources, names)) return false;
    for (const std::wstring& name : names) {
        if (merge && media.source_named(name.c_str())) continue;
        if (!media.add_source(name.c_str())) return reader.no_storage();
    }

    if (!reader.entries(media_sizes, names)) return false;
    for (const std::wstring& name : names) {
        const std::wstring entry = entry_path(media_sizes, name);
        std::wstring description;
        float x_min = 0, x_max = 0, y_min = 0, y_max = 0;
        if (!reader.text(entry, L"description", description) || !reader.real(entry, L"x_min", x_min) ||
            !reader.real(entry, L"x_max", x_max) || !reader.real(entry, L"y_min", y_min) ||
            !reader.real(entry, L"y_max", y_max))
            return false;
        // A page needs an area: a size without one would plot a page of no width or length.
        if (!(x_min < x_max) || !(y_min < y_max))
            return reader.problem_at(entry, L"no printable area (x_min must be below x_max, y_min below y_max)");
        if (!media.media_descriptions()->find_by_name(description.c_str()))
            return reader.problem_at(entry + L"\\description", L"names no media description");
        if (merge && media.media_size_named(name.c_str())) continue;
        if (!media.add_media_size(name.c_str(), description.c_str(), x_min, x_max, y_min, y_max))
            return reader.no_storage();
    }
    return true;
}

bool fill_res_color_mem(Description_Reader& reader, MX_ResColorMem_Capabilities& rcm, bool merge) {
    std::vector<std::wstring> names, resolutions;
    if (!reader.entries(resolution_color_memory, names)) return false;
    for (const std::wstring& name : names) {
        const std::wstring entry = entry_path(resolution_color_memory, name);
        long color_system = 0, color_value = 0;
        if (!reader.integer(entry, L"color_system", color_system, MX_Color_Indexed, MX_Color_Bitonal) ||
            !reader.integer(entry, L"color_value", color_value, INT32_MIN, INT32_MAX) ||
            !reader.entries(entry + L"\\resolutions", resolutions))
            return false;
        std::vector<std::pair<float, float>> dpi;
        for (const std::wstring& resolution : resolutions) {
            const std::wstring at = entry + L"\\resolutions\\" + resolution;
            float x = 0, y = 0;
            if (!reader.real(at, L"x", x) || !reader.real(at, L"y", y)) return false;
            if (!(x > 0 && y > 0)) return reader.problem_at(at, L"not a positive resolution");
            dpi.emplace_back(x, y);
        }
        if (merge && rcm.entry_named(name.c_str())) continue;
        MX_Smart_Pointer<MX_ResColorMem> added = rcm.add_entry(name.c_str(), static_cast<int>(color_system),
                                                               static_cast<int>(color_value));
        if (!added) return reader.no_storage();
        for (const auto& d : dpi)
            if (!added->add_resolution(d.first, d.second)) return reader.no_storage();
    }
    return true;
}

bool fill_custom(Description_Reader& reader, MX_Custom_Capabilities& custom, bool merge) {
    std::vector<std::wstring> names;
    if (!reader.entries(custom_capabilities, names)) return false;
    for (const std::wstring& name : names) {
        const std::wstring entry = entry_path(custom_capabilities, name);
        std::wstring kind_text;
        long minimum = 0, maximum = 0, default_value = 0;
        if (!reader.text(entry, L"kind", kind_text) ||
            !reader.integer(entry, L"minimum", minimum, INT32_MIN, INT32_MAX) ||
            !reader.integer(entry, L"maximum", maximum, minimum, INT32_MAX) ||
            !reader.integer(entry, L"default", default_value, minimum, maximum))
            return false;
        MX_Custom_Kind kind;
        if (kind_text == L"long")
            kind = MX_Custom_Long;
        else if (kind_text == L"boolean")
            kind = MX_Custom_Boolean;
        else
            return reader.problem_at(entry + L"\\kind", L"neither \"long\" nor \"boolean\"");
        if (merge && custom.find_by_name(name.c_str())) continue;
        if (!custom.add_capability(name.c_str(), kind, minimum, maximum, default_value)) return reader.no_storage();
    }
    return true;
}

// A new sub-object to fill: a copy of the present one when merging, else an empty one. Empty
// when the host allocator fails.
template <class T>
MX_Smart_Pointer<T> start_from(const MX_Smart_Pointer<T>& present, bool merge) {
    return MX_Smart_Pointer<T>(merge && present ? present->clone() : new T);
}

}  // namespace

namespace qnutil9_test {
void fail_next_load() { fail_next_load_switch = true; }
void clear_switches() { fail_next_load_switch = false; }
}  // namespace qnutil9_test

QN_DRC_Caps_Loader::QN_DRC_Caps_Loader() = default;

QN_DRC_Caps_Loader::QN_DRC_Caps_Loader(MX_Smart_Pointer<MX_Error_Handler> handler) : m_handler(std::move(handler)) {}

QN_DRC_Caps_Loader::~QN_DRC_Caps_Loader() = default;

MX_String QN_DRC_Caps_Loader::catalog_path(const wchar_t* driver_path) {
    std::wstring path = driver_path ? driver_path : L"";
    const std::size_t name_start = path.find_last_of(L"\\/:");
    const std::size_t dot = path.rfind(L'.');
    if (dot != std::wstring::npos && (name_start == std::wstring::npos || dot > name_start)) path.erase(dot);
    return MX_String(path + L".DRC");
}

bool QN_DRC_Caps_Loader::fail(const wchar_t* reason) const {
    if (m_handler) m_handler->report(error_severity, load_error_number, load_text1, reason);
    return false;
}

bool QN_DRC_Caps_Loader::Load(MX_Smart_Pointer<MX_Plotter_Definition> definition,
                              MX_Caps_Loader::Load_Policy policy) {
    if (fail_next_load_switch.exchange(false)) return false;
    if (!definition) return fail(L"no plotter definition");
    const MX_Smart_Pointer<MX_Plotter_Capabilities> caps = definition->get_plotter_capabilities();
    if (!caps) return fail(L"no plotter capabilities");
    const MX_Smart_Pointer<MX_Meta_Capabilities> meta = definition->get_meta_capabilities();
    if (!meta || meta->driver_path().empty()) return fail(L"no driver path");

    const MX_String catalog = catalog_path(meta->driver_path());
    const DWORD attributes = GetFileAttributesW(catalog);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return fail((L"no catalog " + catalog.str()).c_str());

    QN_Object tree(m_handler);
    tree.load(catalog, QN_FILE_TEXT, L"\\");  // a failure is thrown to our caller
    const QN_Node* device = tree.node(L"\\Device");
    if (!device || device->type() != QN_NODE_GROUP) return fail(L"no device description \\Device");

    // Fill new sub-objects first, so that a problem leaves the capabilities as they were.
    const bool merge = policy == MX_Caps_Loader::Load_Merge;
    MX_Smart_Pointer<MX_Media_Capabilities> media = start_from(caps->get_media_capabilities(), merge);
    MX_Smart_Pointer<MX_ResColorMem_Capabilities> rcm = start_from(caps->get_res_color_mem_capabilities(), merge);
    MX_Smart_Pointer<MX_Custom_Capabilities> custom = start_from(caps->get_custom_capabilities(), merge);
    if (!media || !media->is_complete() || !rcm || !custom) return fail(L"no storage");

    Description_Reader reader(tree);
    if (!fill_media(reader, *media, merge) || !fill_res_color_mem(reader, *rcm, merge) ||
        !fill_custom(reader, *custom, merge))
        return fail(reader.problem.c_str());

    caps->set_media_capabilities(media.get());
    caps->set_res_color_mem_capabilities(rcm.get());
    caps->set_custom_capabilities(custom.get());
    return true;
}
