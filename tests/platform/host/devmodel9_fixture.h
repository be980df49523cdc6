// Test fixture of the devmodel9 tests: checks that every test leaves no object, no storage block
// and no smart-pointer reference behind, and switches the test switches off again.
#pragma once

#include <devmodel9.h>
#include <gtest/gtest.h>

class Devmodel9Test : public ::testing::Test {
protected:
    void SetUp() override {
        m_references = SPMP::outstanding();
        m_allocations = mx_test::live_allocations();
        m_objects = devmodel9_test::live_objects();
    }
    void TearDown() override {
        devmodel9_test::clear_switches();
        mx_test::fail_all_allocations(false);
        mx_test::fail_allocation(0);
        EXPECT_EQ(SPMP::outstanding(), m_references) << "smart-pointer references left";
        EXPECT_EQ(mx_test::live_allocations(), m_allocations) << "host storage left";
        EXPECT_EQ(devmodel9_test::live_objects(), m_objects) << "plotter objects left";
    }

private:
    long m_references = 0, m_allocations = 0, m_objects = 0;
};
