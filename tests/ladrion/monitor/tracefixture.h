#pragma once
// A project of a model with six trace channels, open in the IDE, and a new trace opened from the project
// tree as a person does.

#include "idefixture.h"

#include <vector>

class CElemGraphicMonView;
class CElemGraphicMonDoc;
struct tagOscilloSample;

class TraceFixture : public IdeFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // The project the trace belongs to: a new one of the model MR620, made by menu.
    virtual void OpenProject();
    // Adds a trace under the tree's trace node and opens it by a double click.
    CElemGraphicMonView* OpenNewTrace();
    // Opens the tree's trace at the index by a double click.
    CElemGraphicMonView* OpenNewTraceItem(int index);
    // Adds channels through the grid's header picture and names them by typing into the name cells.
    void AddChannels(CElemGraphicMonView* view, const QStringList& names);
    // Types the text into the grid's cell as a person does and ends the edit with Enter.
    static void Type(CElemGraphicMonView* view, int row, int col, const QString& text);
    // Picks the entry of the type cell's drop-down list; false when the cell offers none.
    static bool ChooseType(CElemGraphicMonView* view, int row, const QString& type);
    // Channels as the document stored them (any text, checked or not).
    struct ChannelSpec {
        const char* name;
        int type;
        int param = 0;
    };
    static void SetChannels(CElemGraphicMonView* view, const std::vector<ChannelSpec>& channels);
    // A sample block the recording link hands over: numbers first.., one value per channel.
    static void QueueSamples(RecordingCommLink& link, std::uint32_t first,
                             const std::vector<std::vector<std::uint32_t>>& values);
    // Waits until the view has plotted every queued block.
    bool WaitPlotted(CElemGraphicMonView* view, int series, std::size_t points);
    // The message boxes shown since the project was made.
    QStringList NewBoxes();

private:
    int m_nBoxesBefore = 0;
    bool m_bTraceAdded = false;
};
