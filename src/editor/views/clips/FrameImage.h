#pragma once

#include <QImage>

class QVideoFrame;

namespace fw {

// A decoded clip frame as an image, converted on the processor. Qt's own conversion draws the frame through
// the graphics card: on an X11 desktop it makes an OpenGL context on the main thread at the first frame,
// which holds the main thread so long that the decoder gives up before the clip's second frame. The drawn
// clips are small, and their frames come in 8-bit 4:2:0 YUV, read here as the encoder wrote them (BT.601);
// a frame of any other layout goes through Qt's conversion.
QImage frameImage(const QVideoFrame& frame);

} // namespace fw
