#pragma once
// An in-process encoder that records every call the encode stage makes and "encodes" by copying the
// bytes it is given into its output file, so a test can compare them with the WAV's samples.

#include "encoders/contract/audio_encoder.h"
#include "platform/com/safearray_ptr.h"
#include "platform/com/comobject.h"

#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace drivertest {

struct EncoderLog {
    std::mutex mutex;
    std::vector<std::string> calls; // "GetExtName", "Init", ... in order
    long rate = 0, bits = 0, channels = 0;
    QString outputName;
    std::vector<long> lengths;           // Len of each WriteStream
    std::vector<ULONG> arrayElements;    // element count of each array
    std::vector<VARTYPE> arrayTypes;     // element type of each array
    QByteArray bytes;                    // every byte consumed, in order
    bool released = false;
    long threads = 0; // the last SetThreadCount

    void add(const char* call)
    {
        std::lock_guard lock(mutex);
        calls.emplace_back(call);
    }
    std::vector<std::string> callNames()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
};

// What the recording encoder writes first into each output file, before the bytes it is given.
inline const QByteArray kOutputHeader = "REC\n";

struct EncoderBehaviour {
    QString extension = QStringLiteral(".rec");
    bool writesOutput = true; // false: Open creates nothing, as a plug-in that cannot encode
    // Called at each WriteStream, before the bytes are taken (a test may stop the worker here).
    std::function<void(int block)> onBlock;
};

class CRecordingEncoder : public com::ComObject<CRecordingEncoder, IAudioEncoder, IEncoderThreads> {
public:
    CRecordingEncoder(std::shared_ptr<EncoderLog> log, EncoderBehaviour behaviour)
        : m_log(std::move(log)), m_behaviour(std::move(behaviour))
    {
    }
    ~CRecordingEncoder() override { m_log->released = true; }

    static com::ComPtr<IAudioEncoder> make(std::shared_ptr<EncoderLog> log, EncoderBehaviour behaviour = {})
    {
        HRESULT hr = S_OK;
        return com::ComPtr<IAudioEncoder>::attach(createInstance(&hr, std::move(log), std::move(behaviour)));
    }

    HRESULT GetDisplayName(BSTR* pName) override
    {
        m_log->add("GetDisplayName");
        *pName = SysAllocString(u"Recording Encoder");
        return S_OK;
    }
    HRESULT GetExtName(BSTR* ExtName) override
    {
        m_log->add("GetExtName");
        *ExtName = SysAllocString(m_behaviour.extension.toStdU16String().c_str());
        return S_OK;
    }
    HRESULT Init(long rate, long bits, long channels) override
    {
        m_log->add("Init");
        m_log->rate = rate;
        m_log->bits = bits;
        m_log->channels = channels;
        return S_OK;
    }
    HRESULT SetOutputFileName(BSTR name) override
    {
        m_log->add("SetOutputFileName");
        m_log->outputName = QString::fromUtf16(name); // up to the NUL: no length prefix is relied on
        return S_OK;
    }
    HRESULT Open() override
    {
        m_log->add("Open");
        if (m_behaviour.writesOutput) {
            m_file.setFileName(m_log->outputName);
            m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            m_file.write(kOutputHeader);
        }
        return S_OK;
    }
    HRESULT WriteStream(SAFEARRAY* data, long len) override
    {
        const int block = static_cast<int>(m_log->lengths.size());
        if (m_behaviour.onBlock)
            m_behaviour.onBlock(block);
        m_log->add("WriteStream");
        VARTYPE vt = VT_EMPTY;
        SafeArrayGetVartype(data, &vt);
        m_log->lengths.push_back(len);
        m_log->arrayElements.push_back(SafeArrayElementCount(data));
        m_log->arrayTypes.push_back(vt);
        const com::SafeArrayAccess access(data);
        const auto* bytes = static_cast<const char*>(access.data());
        m_log->bytes.append(bytes, len);
        if (m_file.isOpen())
            m_file.write(bytes, len);
        return S_OK;
    }
    HRESULT SetThreadCount(long threads) override
    {
        m_log->add("SetThreadCount");
        m_log->threads = threads;
        return S_OK;
    }
    HRESULT Close() override
    {
        m_log->add("Close");
        m_file.close();
        return S_OK;
    }

private:
    std::shared_ptr<EncoderLog> m_log;
    EncoderBehaviour m_behaviour;
    QFile m_file;
};

} // namespace drivertest
