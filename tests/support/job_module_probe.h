// Test fixture: the print-job module held loaded by the test, so that its test switch and call
// counts outlive the device's own loads and frees of it.
#pragma once

#include <windows.h>

#include <printjob_test_switch.h>

#include <string>

namespace test_support {

class Job_Module_Probe {
public:
    explicit Job_Module_Probe(const std::wstring& path) : m_module(LoadLibraryW(path.c_str())) {
        if (!m_module) return;
        m_fail = reinterpret_cast<KorvaJobTest_FailCall_Fn>(GetProcAddress(m_module, korva_job_test::fail_call));
        m_count = reinterpret_cast<KorvaJobTest_CallCount_Fn>(GetProcAddress(m_module, korva_job_test::call_count));
    }
    ~Job_Module_Probe() {
        if (m_module) FreeLibrary(m_module);
    }
    Job_Module_Probe(const Job_Module_Probe&) = delete;
    Job_Module_Probe& operator=(const Job_Module_Probe&) = delete;

    bool loaded() const { return m_module && m_fail && m_count; }
    // The call answers `code` once, after `after` further successful calls.
    void fail(const char* call, int code, int after = 0) { m_fail(call, code, after); }
    int calls(const char* call) { return m_count(call); }

private:
    HMODULE m_module = nullptr;
    KorvaJobTest_FailCall_Fn m_fail = nullptr;
    KorvaJobTest_CallCount_Fn m_count = nullptr;
};

}  // namespace test_support
