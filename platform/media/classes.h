#pragma once
// Class identifiers of the media framework's component classes.

#include "platform/com/guid.h"

// The filter graph manager: IGraphBuilder (IFilterGraph), IMediaControl, IMediaEventEx,
// IMediaEventSink.
inline constexpr CLSID CLSID_FilterGraph = com::guidLiteral("E436EBB3-524F-11CE-9F53-0020AF0BA770");
// The File Writer: IBaseFilter, IFileSinkFilter; one input pin taking MEDIATYPE_Stream.
inline constexpr CLSID CLSID_FileWriter = com::guidLiteral("8596E5F0-0DA5-11D0-BD21-00A0C911CE86");

// What RenderFile puts into a graph.
// Source: IBaseFilter, IFileSourceFilter; one output pin per audio or video stream of the file.
inline constexpr CLSID CLSID_MediaFileSource = com::guidLiteral("F41DB1B8-7383-487B-8A5E-10D1821020E8");
// Decoders: one input pin taking a source's stream, one output pin giving PCM audio or raw video.
inline constexpr CLSID CLSID_AudioDecoder = com::guidLiteral("761DD67F-D33D-41B3-B977-ADBF61323EF4");
inline constexpr CLSID CLSID_VideoDecoder = com::guidLiteral("44CCD3F3-2B34-40D5-91F1-2944BAE0AD94");
// Default renderers: sinks with one input pin and no output pin. There is no playback device, so
// they take samples as fast as they come and drop them.
inline constexpr CLSID CLSID_AudioRenderer = com::guidLiteral("C0EA67BB-C3B3-409E-A7C5-8A11256103A7");
inline constexpr CLSID CLSID_VideoRenderer = com::guidLiteral("F4AE151C-C17B-431C-96C3-EBCCF491BD8E");
