/*
 * Runs a batch driver over a list of one row and passes its reports on to the host. The driver's
 * own row number is dropped on the way and replaced by m_row, the place in the run's list.
 */
#include "cli/conversion_engine.h"

ConversionEngine::ConversionEngine(int slot, std::vector<ConversionRow>& rows, EngineHost& host)
    : m_slot(slot), m_rows(rows), m_host(host)
{
    m_driver.AddListener(this);
}

ConversionEngine::~ConversionEngine()
{
    m_driver.RemoveListener(this); // the driver's own end abandons what still runs
}

bool ConversionEngine::convert(int row)
{
    // Set before Begin(), because rowCount() reports no rows while m_row is negative and the row
    // accessors index the list with it.
    m_row = row;
    m_starting = true;
    m_driver.Begin();
    m_starting = false;
    return m_driver.IsRunning();
}

bool ConversionEngine::stopForClose()
{
    return m_driver.StopForClose();
}

void ConversionEngine::rowStateChanged(int, const QString& state)
{
    m_host.engineRowState(m_slot, m_row, state);
}

void ConversionEngine::rowStarted(int)
{
    m_host.engineRowStarted(m_row);
}

void ConversionEngine::rowLengthKnown(int, double seconds)
{
    m_host.engineRowLengthKnown(m_row, seconds);
}

void ConversionEngine::rowProgressed(int, const RowProgress& progress)
{
    m_host.engineRowProgressed(m_row, progress);
}

void ConversionEngine::rowEnded(const RowEnd& end)
{
    RowEnd listEnd = end;
    listEnd.row = m_row;
    m_host.engineRowEnded(m_slot, listEnd);
}

void ConversionEngine::batchEnded()
{
    if (!m_starting)
        m_host.engineFree(m_slot);
}
