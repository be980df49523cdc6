// Plotter-object library (devmodel9): meta capabilities with model and family, the shoebox with
// the application shoebox and its progress object, and the plotter output channel.
#pragma once

#include "devmodel9_common.h"

#include <utility>

class MX_Plotter_Definition;

// One call of a setter of the meta capabilities, a model or a family: the setter's name and its
// text and number arguments in order.
struct MX_Call_Record {
    std::string operation;
    std::vector<std::wstring> texts;
    std::vector<long> numbers;
};

// A model family. Every setter keeps its value and appends a call record (copied with the family).
class DEVMODEL_API MX_Family : public MX_Counted {
public:
    MX_Family();
    ~MX_Family() override;
    virtual MX_Family* clone() const;

    virtual void set_family_id(int id);
    virtual void set_name(const wchar_t* text);
    virtual void set_description(const wchar_t* text);

    int family_id() const noexcept { return m_id; }
    const MX_String& name() const noexcept { return m_name; }
    const MX_String& description() const noexcept { return m_description; }
    const std::vector<MX_Call_Record>& call_log() const noexcept { return m_log; }

private:
    int m_id = 0;
    MX_String m_name, m_description;
    std::vector<MX_Call_Record> m_log;
    MX_Live_Count m_live{"MX_Family"};
};

// A device model. Every setter keeps its value and appends a call record (copied with the model).
class DEVMODEL_API MX_Model : public MX_Counted {
public:
    MX_Model();
    ~MX_Model() override;
    virtual MX_Model* clone() const;

    virtual void set_model_id(int id);
    virtual void set_model_version(int version);
    virtual void set_author(const wchar_t* text);
    virtual void set_copyright(const wchar_t* text);
    virtual void set_comment(const wchar_t* text);
    virtual void set_web_address(const wchar_t* text);
    virtual void set_support_contact(const wchar_t* text);
    virtual void set_release_date(const wchar_t* text);
    // "platform,major,minor" of the system the driver runs on.
    virtual void set_operating_system(const wchar_t* text);
    // The languages of the driver's version information ("4B00409,...").
    virtual void set_languages(const wchar_t* text);
    virtual void set_driver_class(int value);
    virtual void set_driver_flags(int value);
    // Adds a (feature, level) pair that the model supports; pairs are kept in call order.
    virtual void add_capability_pair(int feature, int level);
    virtual void set_name(const wchar_t* text);
    virtual void set_description(const wchar_t* text);

    int model_id() const noexcept { return m_id; }
    int model_version() const noexcept { return m_version; }
    const MX_String& operating_system() const noexcept { return m_os; }
    const MX_String& languages() const noexcept { return m_languages; }
    int driver_class() const noexcept { return m_class; }
    int driver_flags() const noexcept { return m_flags; }
    const std::vector<std::pair<int, int>>& capability_pairs() const noexcept { return m_pairs; }
    const MX_String& name() const noexcept { return m_name; }
    const MX_String& description() const noexcept { return m_description; }
    const std::vector<MX_Call_Record>& call_log() const noexcept { return m_log; }

private:
    void log_text(const char* operation, const wchar_t* text, MX_String& field);
    void log_number(const char* operation, int value, int& field);

    int m_id = 0, m_version = 0, m_class = 0, m_flags = 0;
    MX_String m_author, m_copyright, m_comment, m_web, m_support, m_release;
    MX_String m_os, m_languages, m_name, m_description;
    std::vector<std::pair<int, int>> m_pairs;
    std::vector<MX_Call_Record> m_log;
    MX_Live_Count m_live{"MX_Model"};
};

// What the driver tells about itself. Setters keep their values and append call records; the
// family and model setters keep copies (and record the operation without arguments).
class DEVMODEL_API MX_Meta_Capabilities : public MX_Counted {
public:
    MX_Meta_Capabilities();
    ~MX_Meta_Capabilities() override;
    // A deep copy (family and model cloned); null when the host allocator fails.
    virtual MX_Meta_Capabilities* clone() const;

    virtual void set_version(const wchar_t* text);
    virtual void set_driver_type(int value);
    virtual void set_driver_path(const wchar_t* text);
    virtual void set_manufacturer(const wchar_t* text);
    // Keep a copy (null clears). Throws MX_Error 100 when the copy cannot be allocated.
    virtual void set_family(const MX_Family* family);
    virtual void set_model(const MX_Model* model);

    const MX_String& version() const noexcept { return m_version; }
    int driver_type() const noexcept { return m_type; }
    const MX_String& driver_path() const noexcept { return m_path; }
    const MX_String& manufacturer() const noexcept { return m_manufacturer; }
    MX_Smart_Pointer<MX_Family> get_family() const { return m_family; }
    MX_Smart_Pointer<MX_Model> get_model() const { return m_model; }
    const std::vector<MX_Call_Record>& call_log() const noexcept { return m_log; }

private:
    MX_String m_version, m_path, m_manufacturer;
    int m_type = 0;
    MX_Smart_Pointer<MX_Family> m_family;
    MX_Smart_Pointer<MX_Model> m_model;
    std::vector<MX_Call_Record> m_log;
    MX_Live_Count m_live{"MX_Meta_Capabilities"};
};

// The host's progress and cancel object. query(0) asks "is the plot cancelled?" (non-zero:
// cancel); query(2) reports that a failure happened; every query is recorded. Not counted: its
// owner (the host) keeps it alive while a plot runs.
class DEVMODEL_API MX_Progress : public MX_Object {
public:
    enum { Query_Cancelled = 0, Query_Failure = 2 };

    MX_Progress();
    ~MX_Progress() override;
    virtual int query(int request);

    // Test switch: answer "cancelled" from the (n+1)th cancel query on (0: from the next one;
    // negative: never, the start state).
    void set_cancel_after(int n) noexcept;
    const std::vector<int>& queries() const noexcept { return m_queries; }
    int failure_reports() const noexcept;

private:
    std::vector<int> m_queries;
    int m_cancel_after = -1;
    int m_cancel_queries = 0;
};

// The application shoebox: plot-file name, a folder setting and the progress object (not owned;
// a copy refers to the same progress object).
class DEVMODEL_API MX_Planvex_Shoebox : public MX_Counted {
public:
    MX_Planvex_Shoebox();
    ~MX_Planvex_Shoebox() override;
    virtual MX_Planvex_Shoebox* clone() const;

    void set_plot_file_name(const wchar_t* name) { m_plot_file = MX_String(name); }
    const MX_String& get_plot_file_name() const noexcept { return m_plot_file; }
    void set_folder(const wchar_t* path) { m_folder = MX_String(path); }
    const MX_String& get_folder() const noexcept { return m_folder; }
    void set_progress(MX_Progress* progress) noexcept { m_progress = progress; }
    MX_Progress* get_progress() const noexcept { return m_progress; }

private:
    MX_String m_plot_file, m_folder;
    MX_Progress* m_progress = nullptr;
    MX_Live_Count m_live{"MX_Planvex_Shoebox"};
};

// The plot settings of a definition: a copy of the application shoebox.
class DEVMODEL_API MX_Shoebox : public MX_Counted {
public:
    MX_Shoebox();
    ~MX_Shoebox() override;
    virtual MX_Shoebox* clone() const;

    // Keeps a copy (null clears). Throws MX_Error 100 when the copy cannot be allocated.
    virtual void set_planvex_shoebox(const MX_Planvex_Shoebox* shoebox);
    MX_Smart_Pointer<MX_Planvex_Shoebox> get_planvex_shoebox() const { return m_planvex; }

private:
    friend class MX_Std_Plotter_Class_Factory;
    MX_Smart_Pointer<MX_Planvex_Shoebox> m_planvex;
    MX_Live_Count m_live{"MX_Shoebox"};
};

// The plotter output channel. open() writes to, in this order of preference: the path set with
// set_output_path; the plot-file name of the application shoebox of the definition it serves,
// when it names a file (a name that is only a folder plots to the printer); the process-wide
// default port (the printer). With none of them (or a file that cannot be created) it answers
// false. Paths are Windows paths (mapped by the Windows stand-in).
// A failed open or write keeps the system's reason (errno) and reports it to the channel's error
// handler: severity 2, message number the errno value, text 1 the file, text 2 the system's text
// of the reason.
class DEVMODEL_API MX_Plotter_IO : public MX_Counted {
public:
    // Sees every byte that any channel writes to its file, as the host's spooler watches its port
    // (null: nobody). Process-wide.
    using Write_Watcher = void (*)(void* context, const void* data, DWORD count);
    static void set_write_watcher(Write_Watcher watcher, void* context);

    explicit MX_Plotter_IO(MX_Smart_Pointer<MX_Error_Handler> handler);
    ~MX_Plotter_IO() override;  // closes the file if still open

    // The definition served: not owned and not counted (the caller keeps it alive while the
    // channel is used).
    virtual void set_plotter_definition_io(MX_Plotter_Definition* definition);
    virtual void set_document_info(const wchar_t* text);
    virtual bool open();
    // Answers the bytes written; 0 when not open.
    virtual DWORD write(const void* data, DWORD count);
    virtual void close();

    void set_output_path(const wchar_t* path) { m_output_path = MX_String(path); }
    // Where plots without a file name go (the host's plotter port). Empty: nowhere.
    static void set_default_port(const wchar_t* path);

    MX_Plotter_Definition* plotter_definition() const noexcept { return m_definition; }
    const MX_String& document_info() const noexcept { return m_document_info; }
    MX_Smart_Pointer<MX_Error_Handler> get_error_handler() const { return m_handler; }
    bool is_open() const noexcept { return m_file != nullptr; }
    // The path of the last successful open.
    const MX_String& opened_path() const noexcept { return m_opened_path; }
    int open_count() const noexcept { return m_opens; }
    int close_count() const noexcept { return m_closes; }
    unsigned long bytes_written() const noexcept { return m_bytes; }
    // The errno of the last failed open or write; 0 when none failed.
    int os_error() const noexcept { return m_os_error; }

private:
    void note_failure(int error, const MX_String& path);

    MX_Smart_Pointer<MX_Error_Handler> m_handler;
    MX_Plotter_Definition* m_definition = nullptr;
    MX_String m_document_info, m_output_path, m_opened_path;
    HANDLE m_file = nullptr;
    int m_opens = 0, m_closes = 0;
    unsigned long m_bytes = 0;
    int m_os_error = 0;
    MX_Live_Count m_live{"MX_Plotter_IO"};
};
