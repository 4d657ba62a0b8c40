#pragma once
// DecodeGraph: turns one media file into one PCM WAV file through the media framework. It has
// the framework render the file for playback, takes the renderers out, and joins the decoded
// audio to the WAV-writing filter ("Wave Dest") followed by the File Writer ("Output file").
//
// Use (all on the main thread, COM initialised, never two calls at once):
//   DecodeGraph graph;                       // the filter graph manager comes at the first Build
//   graph.Build(source, wav, hwnd, format);  // failure: mark the row failed; the graph is empty
//   graph.Run(hwnd);                         // WM_DECODE_EVENT / WM_DECODE_PROGRESS start coming
//   on WM_DECODE_EVENT: graph.TakeEvent(&code);
//       EC_COMPLETE: graph.Stop(); graph.Clear();  the WAV file is closed and complete
//       isAbortEvent(code): graph.Stop(); graph.Clear();  the row failed; delete the partial WAV
//       anything else (or nothing taken): keep waiting
//   on Stop Convert: graph.Stop(); graph.Clear();
// Between files the graph holds no filters; the same object serves every file.

#include "decode/messages.h"
#include "platform/com/comptr.h"
#include "platform/media/graph.h"
#include "platform/media/decode_span.h"
#include "platform/media/media_errors.h"
#include "platform/media/pcm_output_format.h"
#include "platform/media/wave_dest.h"

#include <string>

class DecodeGraph {
public:
    // [main thread, COM initialised] Creates nothing yet: the filter graph manager (and with it the
    // media filters and FFmpeg) is created, once, by the first call that needs it, so a driver that
    // never decodes never loads them. When that fails, every operation returns CreationStatus()
    // and does nothing.
    DecodeGraph();
    // [main thread] Stops and empties the graph, then releases it.
    ~DecodeGraph();
    DecodeGraph(const DecodeGraph&) = delete;
    DecodeGraph& operator=(const DecodeGraph&) = delete;

    // S_OK, or the failure of creating the graph manager (for instance it is not registered).
    HRESULT CreationStatus() const { return makeManager(); }

    // [main thread, empty graph] Builds the graph that decodes sourcePath into wavPath and names
    // notifyWindow for WM_DECODE_PROGRESS. S_OK when the source was rendered and its audio joined
    // to the WAV-writing filter and File Writer. On failure the graph is empty again and the
    // result is the first failure: RenderFile's (missing file, unreadable or refused format, no
    // decodable stream), the creation or adding of a filter (REGDB_E_CLASSNOTREG when the
    // WAV-writing filter is not registered), or VFW_E_CANNOT_CONNECT when no stream of the source
    // is audio the WAV-writing filter takes. The WAV file is not touched yet. The WAV holds format
    // (each part 0 keeps the source's); a decoder that cannot give it is not joined. With a span
    // that is not whole the WAV holds exactly that part of the source, cut at the source's own rate
    // before format changes it: E_INVALIDARG for a span that is not valid(), E_NOTIMPL when the
    // joined decoder cannot cut. A span's decode states the span's length (EC_STATED_LENGTH, at
    // the start, when the span has an end or the file states its length) and ends with an
    // EC_ERRORABORT of MEDIA_E_SPAN_STARTS_PAST_END when the audio ends before the span starts, of
    // MEDIA_E_SPAN_ENDS_PAST_END when it ends before the span's stated end (kToTheEnd never does).
    HRESULT Build(const std::u16string& sourcePath, const std::u16string& wavPath, HWND notifyWindow,
                  const PcmOutputFormat& format = {}, const DecodeSpan& span = {});

    // [main thread, built graph, before Run] observer sees every sample written to the WAV file, on
    // the streaming thread; the caller keeps it alive until Stop returns. E_NOINTERFACE when the
    // WAV-writing filter cannot be found in the graph, else S_OK.
    HRESULT SetPcmObserver(PcmObserver* observer);

    // [main thread, built graph] Names notifyWindow for WM_DECODE_EVENT and starts the graph.
    // Returns a failing QueryInterface's status, else S_OK. A graph that fails to start is not
    // reported here: its failure arrives as an EC_ERRORABORT event like any other.
    HRESULT Run(HWND notifyWindow);

    // [main thread] Takes one waiting graph event without waiting. S_OK with *eventCode set (and
    // *param1, when asked, set to the event's first parameter: the failure status of an abort
    // event); S_FALSE when no event waits (outputs untouched); a failing QueryInterface's status.
    // EC_COMPLETE ends a decode; isAbortEvent(code) codes (EC_ERRORABORT, EC_USERABORT, ...) mean
    // the graph streams no more and no EC_COMPLETE will come: the caller ends the row as failed.
    // *param1 of EC_ERRORABORT says why: a decoding error, VFW_E_FILE_TOO_SHORT for a file cut
    // short, HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE) past the 4 GiB WAV limit, a write failure
    // (disk full), or the failure of starting the graph (the WAV's folder cannot be written).
    HRESULT TakeEvent(LONG* eventCode, LONG_PTR* param1 = nullptr);

    // [main thread] Stops the graph: when it returns no streaming thread runs and events not yet
    // taken are dropped. The WAV file is closed by Clear.
    void Stop();

    // [main thread] Removes every filter; the File Writer closes its file. The graph object stays.
    void Clear();

    // The graph manager itself, for inspection (tests, diagnostics); null when creation failed.
    IGraphBuilder* graph() const
    {
        makeManager();
        return m_graph.get();
    }

private:
    // [main thread] Creates the graph manager on the first call; its creation's status.
    HRESULT makeManager() const;

    mutable com::ComPtr<IGraphBuilder> m_graph;
    mutable HRESULT m_creationStatus = E_UNEXPECTED;
    mutable bool m_managerTried = false;
};
