// The device's drawing actions: plain functions the host's renderer calls through the device's
// drawing-action table.
#pragma once

#include <marlo9_device.h>

void raster_plotter_draw_dci_dot(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                 const MX_DCI_Point& point, const std::uint32_t* color);
void raster_plotter_draw_over400dpi_dci_dot(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                            const MX_DCI_Point& point, const std::uint32_t* color);
void raster_plotter_draw_polytriangle(MX_Renderer_Data* device, const MX_Rendition& rendition, int count,
                                      const MX_DCI_Point* points);
void raster_plotter_clear_drawing_buffer(MX_Renderer_Data* device);

void raster_plotter_draw_index8_image(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                      const MX_DCI_Point& start, const MX_DCI_Point& end, int row_pitch,
                                      const unsigned char* rows);
void raster_plotter_draw_rgb32_image(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                     const MX_DCI_Point& start, const MX_DCI_Point& end, int row_pitch,
                                     const std::uint32_t* rows);
void raster_plotter_draw_bitonal_image(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                       const MX_DCI_Point& start, const MX_DCI_Point& end, int row_pitch,
                                       const unsigned char* rows, int format);
void raster_plotter_draw_image(MX_Renderer_Data* device, const MX_Rendition& rendition,
                               const MX_DCI_Point& point, MX_Shared_Image* image);
void raster_plotter_draw_image_3d(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                  const MX_Point& position, MX_Shared_Image* image);

struct MX_Image_Source_Description;
// An 8-bit shared image from its source's strips, with its lower left corner at the point.
void raster_plotter_draw_dci_ism_image(MX_Renderer_Data* device, const MX_Rendition& rendition,
                                       const MX_DCI_Point& corner, MX_Image_Source_Description* description);
