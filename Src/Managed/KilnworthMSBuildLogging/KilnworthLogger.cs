// The MSBuild loggers the MSBuild action names on the command line. KilnworthLogger writes every
// build event as one tagged line on standard output ("|", two-digit tag, "|", text), which the
// action turns back into message groups, warnings and errors. NullLogger writes nothing; the
// action adds it for quiet builds.
using System;
using System.IO;
using Microsoft.Build.Framework;

// xbuild finds a logger class by its full name, and the action names it without a namespace.
public class KilnworthLogger : ILogger
{
    const int Info = 10, Warning = 11, Error = 12;
    const int ProjectStart = 13, TargetStart = 14;
    const int ProjectFailed = 18, ProjectDone = 19, TargetDone = 20, TargetFailed = 21;
    const int BuildStart = 22, BuildDone = 23;

    readonly TextWriter output = Console.Out;
    readonly object sync = new object();

    // xbuild does not hand its /v level to loggers named with /logger; one that is never told
    // logs as at normal verbosity.
    LoggerVerbosity? verbosity;
    public LoggerVerbosity Verbosity
    {
        get { return verbosity ?? LoggerVerbosity.Normal; }
        set { verbosity = value; }
    }
    public string Parameters { get; set; }

    public void Initialize(IEventSource source)
    {
        source.BuildStarted += (s, e) => Write(BuildStart, e.Message);
        source.BuildFinished += (s, e) => Write(BuildDone, e.Message);
        source.ProjectStarted += (s, e) => Write(ProjectStart, "Project " + Path.GetFileName(e.ProjectFile));
        source.ProjectFinished += (s, e) => Finished(e.Succeeded, ProjectDone, ProjectFailed, "Project " + Path.GetFileName(e.ProjectFile));
        source.TargetStarted += (s, e) => Write(TargetStart, "Target " + e.TargetName);
        source.TargetFinished += (s, e) => Finished(e.Succeeded, TargetDone, TargetFailed, "Target " + e.TargetName);
        source.MessageRaised += (s, e) => { if (Shows(e.Importance)) Write(Info, e.Message); };
        source.WarningRaised += (s, e) => Write(Warning, Located(e.File, e.LineNumber, e.ColumnNumber, "warning", e.Code, e.Message));
        source.ErrorRaised += (s, e) => Write(Error, Located(e.File, e.LineNumber, e.ColumnNumber, "error", e.Code, e.Message));
    }

    public void Shutdown() { output.Flush(); }

    // A failure always says what failed; a success only in detailed logs.
    void Finished(bool succeeded, int done, int failed, string what)
    {
        if (succeeded) Write(done, Shows(MessageImportance.Low) ? what + " done." : "");
        else Write(failed, what + " failed.");
    }

    bool Shows(MessageImportance importance)
    {
        switch (importance)
        {
            case MessageImportance.High: return Verbosity >= LoggerVerbosity.Minimal;
            case MessageImportance.Normal: return Verbosity >= LoggerVerbosity.Normal;
            default: return Verbosity >= LoggerVerbosity.Detailed;
        }
    }

    // The compilers' own layout, so that a log reader finds file and line as usual.
    static string Located(string file, int line, int column, string kind, string code, string message)
    {
        string where = string.IsNullOrEmpty(file) ? "" : file + (line > 0 ? "(" + line + (column > 0 ? "," + column : "") + ")" : "") + ": ";
        return where + kind + (string.IsNullOrEmpty(code) ? "" : " " + code) + ": " + message;
    }

    // One event is one line: further lines of a text follow as information, so a
    // multi-line error still counts once.
    void Write(int tag, string text)
    {
        string[] lines = (text ?? "").Replace("\r\n", "\n").Split('\n');
        lock (sync)
        {
            output.WriteLine("|" + tag.ToString("00") + "|" + lines[0]);
            for (int i = 1; i < lines.Length; ++i)
                output.WriteLine("|" + Info.ToString("00") + "|" + lines[i]);
            output.Flush();
        }
    }
}

public class NullLogger : ILogger
{
    public LoggerVerbosity Verbosity { get; set; }
    public string Parameters { get; set; }
    public void Initialize(IEventSource source) { }
    public void Shutdown() { }
}
