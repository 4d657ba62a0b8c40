#pragma once
// The steps DecodeGraph::Build is made of, each on the graph's own interfaces. Lists hold one
// counted reference per entry, given up when the entry is dropped or the list is discarded.

#include "platform/com/comptr.h"
#include "platform/media/decode_span.h"
#include "platform/media/graph.h"
#include "platform/media/pcm_output_format.h"

#include <string>
#include <vector>

using FilterList = std::vector<com::ComPtr<IBaseFilter>>;
using PinList = std::vector<com::ComPtr<IPin>>;

// The class identifiers of the two filters Build adds, as text without braces.
inline constexpr const char16_t* kFileWriterClsidText = u"8596E5F0-0DA5-11D0-BD21-00A0C911CE86";
inline constexpr const char16_t* kWaveDestClsidText = u"D99244B3-C802-433c-A0E9-A93562A792CA";
inline constexpr const char16_t* kFileWriterName = u"Output file";
inline constexpr const char16_t* kWaveDestName = u"Wave Dest";

// [main thread] Appends every filter of the graph, in its enumeration order. The enumerator's
// failure is returned (nothing appended).
HRESULT CollectFilters(IFilterGraph* graph, FilterList& filters);

// [main thread] True when no pin of the filter reports PINDIR_OUTPUT; false when EnumPins fails.
bool IsSinkFilter(IBaseFilter* filter);

// [main thread] Appends, in the order of the sink's input pins, the filter owning the output pin
// connected to each.
void CollectUpstreamFilters(IBaseFilter* sink, FilterList& upstream);

// [main thread] Appends the filter's pins of one direction, connected or not. EnumPins' failure
// is returned.
HRESULT CollectPins(IBaseFilter* filter, PIN_DIRECTION direction, PinList& pins);

// [main thread] Creates the File Writer, adds it as "Output file" and points it at wavPath.
HRESULT AddFileWriter(IFilterGraph* graph, const std::u16string& wavPath);

// [main thread] Creates the filter of clsidText (no braces) and adds it under name. On success
// *filter holds one reference for the caller; on failure it is null.
HRESULT AddFilterByClsid(IFilterGraph* graph, const char16_t* clsidText, const char16_t* name, IBaseFilter** filter);

// [main thread] Connects the candidate's output pins to the WAV-writing filter's input pins, each
// output pin to the first input pin that takes it. The status of the last ConnectDirect made, S_OK
// when none was made, or a pin collection's failure.
HRESULT ConnectToWaveDest(IFilterGraph* graph, IBaseFilter* candidate, IBaseFilter* waveDest);

// [main thread, candidate's output pins not connected] Asks the candidate for format. S_OK when
// format keeps everything or the candidate will give it; E_NOINTERFACE when it cannot be asked;
// else its refusal.
HRESULT AskForFormat(IBaseFilter* candidate, const PcmOutputFormat& format);

// [main thread] IGraphBuilder::Render on each output pin of the filter; results not examined.
void RenderOutputPins(IGraphBuilder* graph, IBaseFilter* filter);

// [main thread, graph stopped] Hands span to every filter of the graph that takes one (the source
// reads from near its start), the decoder feeding the WAV-writing filter first: it is the one that
// cuts, so S_OK when span is whole or it took the span; E_NOTIMPL when it takes no span; else its
// refusal (E_INVALIDARG). Other filters' refusals are not examined.
HRESULT AskForSpan(IFilterGraph* graph, IBaseFilter* decoder, const DecodeSpan& span);
