// The console companion's boxes: lines on standard error, answered at once
// with the default button a box would have pressed; a box only where there
// is no standard error.
#include "platform/ConsolePrompter.h"
#include "support/RecordingPrompter.h"
#include "support/StandardStreamCapture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using namespace varnicle;
using namespace varnicle::test;

// Feeds prompts to a ConsolePrompter that wraps a RecordingPrompter, while a StandardStreamCapture
// stands in for standard error. With a pipe there, the lines and the answer are checked against a
// table and the wrapped prompter must stay unused. With nothing there, the wrapped prompter must
// get the prompt unchanged and its answer must come back. The capture has to exist before Show is
// called, since it decides which of the two happens.
TEST(ConsolePrompter, EachBoxBecomesLinesOnStandardErrorAnsweredWithItsDefault) {
    struct Case {
        const char* what;
        Prompt prompt;
        PromptAnswer answer;
        std::wstring lines;
    };
    // The last number of a prompt counts its buttons from 1: 2 of YesNo is No, 2 of RetryCancel is
    // Cancel. A notice with only Ok gets no line about its answer, and a text that already ends in
    // a line break gets no second one.
    const Case cases[] = {
        {"a notice",
         {L"无法识别的命令行。\r\n\r\n可用的形式:", L"Varnicle", PromptIcon::Exclamation, PromptButtons::Ok},
         PromptAnswer::Ok,
         L"Varnicle: 无法识别的命令行。\r\n\r\n可用的形式:\r\n"},
        {"the overwrite question, No by default",
         {L"文件 'a.ini' 已经存在\r\n你确定要覆盖当前文件?", L"提示1.5", PromptIcon::Question, PromptButtons::YesNo, 2},
         PromptAnswer::No,
         L"提示1.5: 文件 'a.ini' 已经存在\r\n你确定要覆盖当前文件?\r\n(无人应答, 按默认回答: 否)\r\n"},
        {"a question whose default is its first button",
         {L"继续?", L"提示1.5", PromptIcon::Question, PromptButtons::YesNoCancel, 1},
         PromptAnswer::Yes,
         L"提示1.5: 继续?\r\n(无人应答, 按默认回答: 是)\r\n"},
        {"a text that ends its own line, no title",
         {L"当前写入配置 错误\r\n", L"", PromptIcon::Error, PromptButtons::RetryCancel, 2},
         PromptAnswer::Cancel,
         L"当前写入配置 错误\r\n(无人应答, 按默认回答: 取消)\r\n"},
    };
    RecordingPrompter boxes;
    ConsolePrompter prompter(boxes);
    StandardStreamCapture error(STD_ERROR_HANDLE, StandardStreamCapture::To::Pipe);
    // The pipe is read once, after the loop, so the lines are collected here in the order shown.
    std::wstring expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ConsolePrompter::LinesOf(c.prompt), c.lines);
        EXPECT_EQ(prompter.Show(c.prompt), c.answer);
        expected += c.lines;
    }
    EXPECT_EQ(DecodedAsReadersDo(error.Written()), expected);
    EXPECT_TRUE(boxes.shown.empty()) << "nobody was asked";
}

// Started with no standard error (detached): the box is shown, and closes
// by itself as the command-line mode's boxes do.
TEST(ConsolePrompter, WithoutStandardErrorTheBoxIsShown) {
    RecordingPrompter boxes;
    boxes.answers = {PromptAnswer::Yes};
    ConsolePrompter prompter(boxes);
    prompter.CloseUnansweredAfter(std::chrono::seconds(30));
    EXPECT_EQ(boxes.closeUnansweredAfter, std::chrono::milliseconds(30000));
    const StandardStreamCapture none(STD_ERROR_HANDLE, StandardStreamCapture::To::Nothing);
    // The default here is No and the queued answer is Yes, so a Yes can only have come from the
    // box.
    const Prompt question{L"覆盖?", L"提示1.5", PromptIcon::Question, PromptButtons::YesNo, 2};
    EXPECT_EQ(prompter.Show(question), PromptAnswer::Yes);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], question);
}
