// The renderer side of the host: drawing-action table, renderer and plotter options, colour cube
// and the error-handler reference of the plotter device base.
#include <gtest/gtest.h>

#include "marlo9_device.h"

#include <cstdint>
#include <vector>

namespace {

// What the recording dot routine last received.
struct Dot_Call {
    MX_Renderer_Data* device = nullptr;
    const MX_Rendition* rendition = nullptr;
    MX_DCI_Point point;
    std::uint32_t color = 0;
    bool had_color = false;
    int calls = 0;
};
Dot_Call last_dot;

void recording_dot(MX_Renderer_Data* device, const MX_Rendition& rendition, const MX_DCI_Point& point,
                   const std::uint32_t* color) {
    last_dot.device = device;
    last_dot.rendition = &rendition;
    last_dot.point = point;
    last_dot.had_color = color != nullptr;
    last_dot.color = color ? *color : 0;
    ++last_dot.calls;
}

void other_dot(MX_Renderer_Data*, const MX_Rendition&, const MX_DCI_Point&, const std::uint32_t*) {}

void clear_buffer(MX_Renderer_Data*) {}

// Stands in for the error handler, whose class lives in the device-model library.
struct Test_Handler : MX_Counted {
    static int alive;
    Test_Handler() { ++alive; }
    ~Test_Handler() override { --alive; }
};
int Test_Handler::alive = 0;

// A plotter device as a driver derives it; it keeps its handler through the base.
class Test_Device : public MX_Plotter_Device_Data {
public:
    void take_handler(const MX_Smart_Pointer<Test_Handler>& handler) { hold_error_handler(handler); }
    std::vector<MX_Region> updates;
    void update_region(const MX_Region& region) override { updates.push_back(region); }
};

bool is_empty(const MX_Drawing_Action& entry) {
    return entry.owner == nullptr && entry.routine == nullptr && entry.data == 0 && !entry.enabled;
}

TEST(DrawingActionTable, KeepsEachEntryAndCallsItsRoutineThroughItsSignature) {
    Test_Device device;
    ASSERT_TRUE(device.set_action(mx_action::dci_dot, &device, mx_action_routine(&recording_dot), 42, true));
    ASSERT_TRUE(device.set_action(mx_action::clear, &device, mx_action_routine(&clear_buffer), 0, false));

    const MX_Drawing_Action& dot = device.action(mx_action::dci_dot);
    EXPECT_EQ(dot.owner, &device);
    EXPECT_EQ(dot.data, 42);
    EXPECT_TRUE(dot.enabled);
    EXPECT_FALSE(device.action(mx_action::clear).enabled);
    EXPECT_EQ(mx_action_cast<MX_Clear_Action>(device.action(mx_action::clear).routine), &clear_buffer);
    for (int index : {0, mx_action::dci_dot - 1, mx_action::dci_dot + 1, MX_Renderer_Data::action_count - 1})
        EXPECT_TRUE(is_empty(device.action(index))) << index;

    // The renderer never looks inside a rendition here, so any address stands for one.
    const MX_Rendition& rendition = *reinterpret_cast<const MX_Rendition*>(&device);
    std::uint32_t color = 0x00102030;
    mx_action_cast<MX_DCI_Dot_Action>(dot.routine)(dot.owner, rendition, MX_DCI_Point{3, -4, 5}, &color);
    EXPECT_EQ(last_dot.calls, 1);
    EXPECT_EQ(last_dot.device, &device);
    EXPECT_EQ(last_dot.rendition, &rendition);
    EXPECT_EQ(last_dot.point.x, 3);
    EXPECT_EQ(last_dot.point.y, -4);
    EXPECT_EQ(last_dot.point.z, 5);
    EXPECT_TRUE(last_dot.had_color);
    EXPECT_EQ(last_dot.color, 0x00102030u);
}

TEST(DrawingActionTable, InstallingAgainReplacesTheWholeEntry) {
    Test_Device device;
    Test_Device other;
    device.set_action(mx_action::dci_dot, &device, mx_action_routine(&recording_dot), 7, true);
    device.set_action(mx_action::dci_dot, &other, mx_action_routine(&other_dot), 0, false);
    const MX_Drawing_Action& dot = device.action(mx_action::dci_dot);
    EXPECT_EQ(dot.owner, &other);
    EXPECT_EQ(mx_action_cast<MX_DCI_Dot_Action>(dot.routine), &other_dot);
    EXPECT_EQ(dot.data, 0);
    EXPECT_FALSE(dot.enabled);
}

TEST(DrawingActionTable, IndexesOutsideTheTableAreRefusedAndReadEmpty) {
    Test_Device device;
    for (int index : {-1, MX_Renderer_Data::action_count, 1000}) {
        EXPECT_FALSE(device.set_action(index, &device, mx_action_routine(&clear_buffer), 1, true)) << index;
        EXPECT_TRUE(is_empty(device.action(index))) << index;
    }
    for (int index : {0, MX_Renderer_Data::action_count - 1}) {
        EXPECT_TRUE(device.set_action(index, &device, mx_action_routine(&clear_buffer), 1, true)) << index;
        EXPECT_EQ(device.action(index).owner, &device) << index;
    }
}

TEST(DrawingActionTable, StandardActionsSwitchLeavesInstalledEntriesInPlace) {
    Test_Device device;
    EXPECT_TRUE(device.standard_actions());
    device.set_action(mx_action::polytriangle, &device, mx_action_routine(&clear_buffer), 0, true);
    device.set_standard_actions(false);
    EXPECT_FALSE(device.standard_actions());
    EXPECT_EQ(device.action(mx_action::polytriangle).owner, &device);
    EXPECT_TRUE(device.action(mx_action::polytriangle).enabled);
    device.set_standard_actions(true);
    EXPECT_TRUE(device.standard_actions());
    EXPECT_EQ(device.action(mx_action::polytriangle).owner, &device);
}

TEST(RendererOptions, KeepWhatTheyAreGiven) {
    MX_Renderer_Options options;
    options.set_buffer_depth(8);
    options.set_pixel_aspect(1.25f);
    options.set_window_origin(-3, 4);
    options.set_window_size(32767, 100);
    options.set_pattern_scale(180.0f);
    options.set_color_system(MX_Color_Bitonal);
    options.set_bitonal_format(3);
    EXPECT_EQ(options.buffer_depth(), 8);
    EXPECT_EQ(options.pixel_aspect(), 1.25f);
    EXPECT_EQ(options.window_origin_x(), -3);
    EXPECT_EQ(options.window_origin_y(), 4);
    EXPECT_EQ(options.window_width(), 32767);
    EXPECT_EQ(options.window_height(), 100);
    EXPECT_EQ(options.pattern_scale(), 180.0f);
    EXPECT_EQ(options.color_system(), MX_Color_Bitonal);
    EXPECT_EQ(options.bitonal_format(), 3);
}

TEST(RendererOptions, PaletteIsASharedCopyThatTheCallersLaterChangeDoesNotReach) {
    MX_Palette palette;
    palette.entry_for_write(5) = MX_Palette_Color{1, 2, 3, 255};
    MX_Renderer_Options options;
    options.set_palette(palette);
    EXPECT_TRUE(options.palette().shares_data_with(palette));
    EXPECT_EQ(options.palette().entry(5), (MX_Palette_Color{1, 2, 3, 255}));

    palette.entry_for_write(5) = MX_Palette_Color{9, 9, 9, 9};
    EXPECT_FALSE(options.palette().shares_data_with(palette));
    EXPECT_EQ(options.palette().entry(5), (MX_Palette_Color{1, 2, 3, 255}));
}

TEST(PlotterOptions, FatDotsAsSquaresFollowsTheSetter) {
    MX_Plotter_Options options;
    options.set_fat_dots_as_squares(false);
    EXPECT_FALSE(options.fat_dots_as_squares());
    options.set_fat_dots_as_squares(true);
    EXPECT_TRUE(options.fat_dots_as_squares());
}

TEST(DeviceBases, FirstAndSecondRendererOptionsAreDistinctAndTheHostAnswersWithTheFirst) {
    Test_Device device;
    device.first_renderer_options().set_color_system(MX_Color_RGB);
    device.second_renderer_options().set_color_system(MX_Color_Bitonal);
    EXPECT_EQ(device.renderer_options(), &device.first_renderer_options());
    EXPECT_EQ(device.renderer_options()->color_system(), MX_Color_RGB);
    EXPECT_EQ(device.second_renderer_options().color_system(), MX_Color_Bitonal);
    EXPECT_NE(device.option_table(), nullptr);
}

TEST(DeviceBases, UpdateAllReportsTheRendererWindowWithBothCornersIncluded) {
    Test_Device device;
    device.first_renderer_options().set_window_origin(10, 20);
    device.first_renderer_options().set_window_size(100, 50);
    device.update_all();
    ASSERT_EQ(device.updates.size(), 1u);
    EXPECT_EQ(device.updates[0].low.x, 10);
    EXPECT_EQ(device.updates[0].low.y, 20);
    EXPECT_EQ(device.updates[0].high.x, 109);
    EXPECT_EQ(device.updates[0].high.y, 69);
}

TEST(DeviceBases, DestructionGivesBackTheHandlerReferenceAndLeavesOtherHoldersTheirs) {
    long before = SPMP::outstanding();
    MX_Smart_Pointer<Test_Handler> handler(new Test_Handler);
    Test_Device* device = new Test_Device;
    ASSERT_NE(device, nullptr);
    device->take_handler(handler);
    EXPECT_EQ(handler->ref_count(), 2);
    EXPECT_EQ(device->error_handler<Test_Handler>().get(), handler.get());
    EXPECT_EQ(SPMP::outstanding(), before + 2);

    delete device;
    EXPECT_EQ(handler->ref_count(), 1);
    EXPECT_EQ(Test_Handler::alive, 1);
    handler.reset();
    EXPECT_EQ(Test_Handler::alive, 0);
    EXPECT_EQ(SPMP::outstanding(), before);
}

TEST(DeviceBases, LastHandlerReferenceGoesWithTheDevice) {
    long before = SPMP::outstanding();
    long live = mx_test::live_allocations();
    Test_Device* device = new Test_Device;
    ASSERT_NE(device, nullptr);
    device->take_handler(MX_Smart_Pointer<Test_Handler>(new Test_Handler));
    EXPECT_EQ(Test_Handler::alive, 1);
    delete device;
    EXPECT_EQ(Test_Handler::alive, 0);
    EXPECT_EQ(SPMP::outstanding(), before);
    EXPECT_EQ(mx_test::live_allocations(), live);
}

TEST(DeviceBases, HoldingAnotherHandlerReleasesTheEarlierOneAndTheSameOneAgainKeepsIt) {
    long before = SPMP::outstanding();
    {
        Test_Device device;
        device.take_handler(MX_Smart_Pointer<Test_Handler>(new Test_Handler));
        MX_Smart_Pointer<Test_Handler> second(new Test_Handler);
        device.take_handler(second);
        EXPECT_EQ(Test_Handler::alive, 1);
        device.take_handler(second);
        EXPECT_EQ(second->ref_count(), 2);
        device.take_handler(MX_Smart_Pointer<Test_Handler>());
        EXPECT_FALSE(device.has_error_handler());
        EXPECT_EQ(second->ref_count(), 1);
    }
    EXPECT_EQ(Test_Handler::alive, 0);
    EXPECT_EQ(SPMP::outstanding(), before);
}

TEST(DeviceBases, HostDefaultsOfThePlotterOperationsGiveNoDefinitionAndNoBanding) {
    Test_Device device;
    EXPECT_EQ(device.get_plotter_definition(), nullptr);
    EXPECT_EQ(device.zero_query(), 0);
    EXPECT_FALSE(device.get_banding_requirements());
    EXPECT_FALSE(device.is_preplot_pass());
    EXPECT_EQ(device.own_definition(), nullptr);
    EXPECT_FALSE(device.has_error_handler());
}

// Fills the palette with a marker so that every entry the cube does not write can be seen.
MX_Palette marked_palette() {
    MX_Palette palette;
    for (int i = 0; i < MX_Palette::size; ++i) palette.entry_for_write(i) = MX_Palette_Color{7, 7, 7, 7};
    return palette;
}

MX_Palette_Color rgb(int red, int green, int blue) {
    MX_Palette_Color c;
    c.red = static_cast<unsigned char>(red);
    c.green = static_cast<unsigned char>(green);
    c.blue = static_cast<unsigned char>(blue);
    c.alpha = 255;
    return c;
}

TEST(ColorCube, SixCubedFromIndexOneFillsOneTo216AndNothingElse) {
    MX_Color_Cube cube(MX_Int_RGB{2, 2, 2}, 1.0f, 0);
    cube.set_levels(MX_Int_RGB{6, 6, 6});
    ASSERT_TRUE(cube.validate());
    cube.set_first_index(1);
    MX_Palette palette = marked_palette();
    ASSERT_TRUE(cube.install(palette));

    EXPECT_EQ(palette.entry(0), (MX_Palette_Color{7, 7, 7, 7}));
    for (int i = 217; i < MX_Palette::size; ++i) EXPECT_EQ(palette.entry(i), (MX_Palette_Color{7, 7, 7, 7})) << i;
    EXPECT_EQ(palette.entry(1), rgb(0, 0, 0));
    EXPECT_EQ(palette.entry(2), rgb(0, 0, 51));    // blue changes fastest
    EXPECT_EQ(palette.entry(7), rgb(0, 51, 0));    // then green
    EXPECT_EQ(palette.entry(37), rgb(51, 0, 0));   // red slowest
    EXPECT_EQ(palette.entry(216), rgb(255, 255, 255));
    // Every entry of the cube is a colour of its own.
    for (int i = 1; i <= 216; ++i) {
        const MX_Palette_Color& c = palette.entry(i);
        EXPECT_EQ(c.alpha, 255) << i;
        int r = c.red / 51, g = c.green / 51, b = c.blue / 51;
        EXPECT_EQ(1 + r * 36 + g * 6 + b, i);
    }
}

TEST(ColorCube, UnequalLevelsKeepRedSlowestAndSpanZeroTo255) {
    MX_Color_Cube cube(MX_Int_RGB{2, 3, 4}, 1.0f, 0);
    ASSERT_TRUE(cube.validate());
    MX_Palette palette = marked_palette();
    ASSERT_TRUE(cube.install(palette));
    EXPECT_EQ(palette.entry(0), rgb(0, 0, 0));
    EXPECT_EQ(palette.entry(1), rgb(0, 0, 85));
    EXPECT_EQ(palette.entry(4), rgb(0, 127, 0));
    EXPECT_EQ(palette.entry(12), rgb(255, 0, 0));
    EXPECT_EQ(palette.entry(23), rgb(255, 255, 255));
    EXPECT_EQ(palette.entry(24), (MX_Palette_Color{7, 7, 7, 7}));
}

TEST(ColorCube, CubeEndingOnTheLastEntryFits) {
    MX_Color_Cube cube(MX_Int_RGB{6, 6, 6}, 1.0f, 0);
    ASSERT_TRUE(cube.validate());
    cube.set_first_index(40);
    MX_Palette palette = marked_palette();
    ASSERT_TRUE(cube.install(palette));
    EXPECT_EQ(palette.entry(39), (MX_Palette_Color{7, 7, 7, 7}));
    EXPECT_EQ(palette.entry(255), rgb(255, 255, 255));
}

struct Refusal {
    const char* name;
    MX_Int_RGB levels;
    int first_index;
    bool call_validate;
};

TEST(ColorCube, RefusesWithoutTouchingThePaletteWhenItDoesNotFitOrIsNotValidated) {
    const Refusal cases[] = {
        {"216 entries from 100", {6, 6, 6}, 100, true},
        {"216 entries from 41", {6, 6, 6}, 41, true},
        {"negative first index", {2, 2, 2}, -1, true},
        {"more than 256 entries", {7, 7, 7}, 0, true},
        {"never validated", {6, 6, 6}, 1, false},
        {"one level fails validation", {1, 6, 6}, 1, true},
        {"zero levels fail validation", {6, 0, 6}, 1, true},
        {"257 levels fail validation", {6, 6, 257}, 0, true},
    };
    for (const Refusal& c : cases) {
        MX_Color_Cube cube(c.levels, 1.0f, 0);
        if (c.call_validate) cube.validate();
        cube.set_first_index(c.first_index);
        MX_Palette palette = marked_palette();
        MX_Palette before = palette;
        EXPECT_FALSE(cube.install(palette)) << c.name;
        // A write would have given the palette storage of its own.
        EXPECT_TRUE(palette.shares_data_with(before)) << c.name;
        EXPECT_EQ(palette.entry(100), (MX_Palette_Color{7, 7, 7, 7})) << c.name;
    }
}

TEST(ColorCube, NewLevelsNeedValidatingAgain) {
    MX_Color_Cube cube(MX_Int_RGB{2, 2, 2}, 1.0f, 0);
    ASSERT_TRUE(cube.validate());
    cube.set_levels(MX_Int_RGB{6, 6, 6});
    MX_Palette palette;
    EXPECT_FALSE(cube.install(palette));
    ASSERT_TRUE(cube.validate());
    EXPECT_TRUE(cube.install(palette));
}

TEST(ColorCube, NonPositiveFactorFailsValidation) {
    MX_Color_Cube cube(MX_Int_RGB{6, 6, 6}, 0.0f, 0);
    EXPECT_FALSE(cube.validate());
    EXPECT_FALSE(cube.is_valid());
}

}  // namespace
