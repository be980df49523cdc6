// The raster device's lifecycle: creation with its actions, error handler and output channel, the
// definitions it hands out, the small host overrides, the cancel test and the registration.
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "device_state.h"
#include "drawing_actions.h"

using namespace test_support;

namespace {

TEST(DeviceLifecycle, CreatedDeviceHasItsStartValuesAndFiveActions) {
    auto device = create_device();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->image_serial, 1);
    EXPECT_EQ(device->image_format.kind, 3);
    EXPECT_EQ(device->image_format.color_space_flag, 1);
    EXPECT_EQ(device->color_system, MX_Color_Indexed);
    EXPECT_EQ(device->page_image.image(), nullptr);
    EXPECT_FALSE(device->standard_actions());

    const MX_Renderer_Options& options = device->second_renderer_options();
    EXPECT_EQ(options.buffer_depth(), 8);
    EXPECT_EQ(options.pixel_aspect(), 1.0f);
    EXPECT_EQ(options.window_origin_x(), 0);
    EXPECT_EQ(options.window_origin_y(), 0);
    EXPECT_EQ(options.window_width(), 32767);
    EXPECT_EQ(options.window_height(), 32767);
    EXPECT_EQ(device->renderer_options(), &options);
    EXPECT_EQ(device->renderer_options_alt(), &options);

    const struct {
        int index;
        MX_Action_Routine routine;
    } installed[] = {{13, mx_action_routine(&raster_plotter_draw_polytriangle)},
                     {87, mx_action_routine(&raster_plotter_draw_dci_dot)},
                     {89, mx_action_routine(&raster_plotter_draw_image_3d)},
                     {91, mx_action_routine(&raster_plotter_draw_image)},
                     {114, mx_action_routine(&raster_plotter_clear_drawing_buffer)}};
    int enabled = 0;
    for (int i = 0; i < MX_Renderer_Data::action_count; ++i) enabled += device->action(i).enabled ? 1 : 0;
    EXPECT_EQ(enabled, 5);
    for (const auto& entry : installed) {
        const MX_Drawing_Action& action = device->action(entry.index);
        EXPECT_EQ(action.owner, device.get()) << entry.index;
        EXPECT_EQ(action.routine, entry.routine) << entry.index;
        EXPECT_EQ(action.data, 0) << entry.index;
        EXPECT_TRUE(action.enabled) << entry.index;
    }
}

TEST(DeviceLifecycle, DeviceCreatedAndDeletedAloneLeavesNothingBehind) {
    const long storage = mx_test::live_allocations();
    const long references = SPMP::outstanding();
    const long objects = devmodel9_test::live_objects();
    create_device().reset();
    EXPECT_EQ(mx_test::live_allocations(), storage);
    EXPECT_EQ(SPMP::outstanding(), references);
    EXPECT_EQ(devmodel9_test::live_objects(), objects);
}

TEST(DeviceLifecycle, CreationWithoutStorageAnswersNull) {
    mx_test::fail_allocation(1);
    EXPECT_EQ(MQ_Create_Plotter_Device(), nullptr);
}

TEST(DeviceLifecycle, SecondErrorHandlerReplacesTheHandlerAndTheChannel) {
    MX_Smart_Pointer<MX_Error_Handler> first(new MX_Error_Handler), second(new MX_Error_Handler);
    auto device = create_device();
    device->set_error_handler(first);
    MX_Plotter_IO* first_channel = device->m_plotter_io.get();
    ASSERT_NE(first_channel, nullptr);
    EXPECT_EQ(first->ref_count(), 3);  // the test, the device, the channel
    device->set_error_handler(second);
    EXPECT_NE(device->m_plotter_io.get(), nullptr);
    EXPECT_EQ(devmodel9_test::live_objects("MX_Plotter_IO"), 1);
    EXPECT_EQ(first->ref_count(), 1);
    EXPECT_EQ(device->error_handler<MX_Error_Handler>().get(), second.get());
    device.reset();
    EXPECT_EQ(second->ref_count(), 1);
    EXPECT_EQ(devmodel9_test::live_objects("MX_Plotter_IO"), 0);
}

TEST(DeviceLifecycle, ErrorHandlerWithoutChannelFailsAndKeepsTheNewHandler) {
    MX_Smart_Pointer<MX_Error_Handler> handler(new MX_Error_Handler);
    auto device = create_device();
    devmodel9_test::fail_creator("MQ_Create_Plotter_IO");
    try {
        device->set_error_handler(handler);
        FAIL() << "no error";
    } catch (const MX_Error& error) {
        EXPECT_EQ(error.message_number(), 100);
        EXPECT_STREQ(error.text1(), L".\\RASTER");
        EXPECT_STREQ(error.text2(), L"m_plotter_io");
        EXPECT_STREQ(error.revision(), L"$Workfile: raster $ $Revision: 37 $");
    }
    devmodel9_test::clear_switches();
    EXPECT_EQ(device->error_handler<MX_Error_Handler>().get(), handler.get());
}

TEST(DeviceLifecycle, ErrorHandlerWithoutStorageForTheFactoryNamesPcf) {
    MX_Smart_Pointer<MX_Error_Handler> handler(new MX_Error_Handler);
    auto device = create_device();
    mx_test::fail_allocation(1);
    try {
        device->set_error_handler(handler);
        FAIL() << "no error";
    } catch (const MX_Error& error) {
        EXPECT_EQ(error.message_number(), 100);
        EXPECT_STREQ(error.text2(), L"pCF");
    }
}

TEST(DeviceLifecycle, TwoDefinitionsHandedOutAreDistinctAndLeaveTheOwnOne) {
    Host_Definition host;
    auto device = device_for(host);
    MX_Plotter_Definition* own = device->own_definition();
    MX_Plotter_Definition* first = device->get_plotter_definition();
    MX_Plotter_Definition* second = device->get_plotter_definition();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first, own);
    EXPECT_EQ(first->get_error_handler().get(), host.handler.get());
    delete first;
    delete second;
    EXPECT_EQ(device->own_definition(), own);
    EXPECT_TRUE(own->get_meta_capabilities());
}

TEST(DeviceLifecycle, DefinitionWithoutStorageIsError101) {
    Host_Definition host;
    auto device = device_for(host);
    mx_test::fail_allocation(1);
    try {
        delete device->get_plotter_definition();
        FAIL() << "no error";
    } catch (const MX_Error& error) {
        EXPECT_EQ(error.message_number(), 101);
        EXPECT_STREQ(error.text1(), L"RASTER_Driver::get_plotter_definition");
        EXPECT_STREQ(error.text2(), L".\\RASTER");
    }
}

TEST(DeviceLifecycle, SmallOverridesAnswerZeroAndChangeNothing) {
    auto device = create_device();
    EXPECT_EQ(device->zero_query(), 0);
    device->update_region(MX_Region{{0, 0, 0}, {10, 10, 0}});
    device->empty_notification();
    EXPECT_EQ(device->resolution, 0);
    EXPECT_NE(device->option_table(), nullptr);
}

TEST(DeviceLifecycle, NotCancelledWithoutProgressObject) {
    auto device = create_device();
    EXPECT_FALSE(device->is_cancelled());
    MX_Progress progress;
    device->progress_object = &progress;
    EXPECT_FALSE(device->is_cancelled());
    progress.set_cancel_after(0);
    EXPECT_TRUE(device->is_cancelled());
    EXPECT_EQ(progress.queries().back(), 0);
}

TEST(DeviceLifecycle, RegistrationKeepsTheDeviceThatDrewLast) {
    auto a = create_device();
    a->make_current_driver(a.get());
    auto b = create_device();
    EXPECT_EQ(device_state::current_driver, a.get());
    b->make_current_driver(b.get());
    EXPECT_EQ(device_state::current_driver, b.get());
}

}  // namespace
