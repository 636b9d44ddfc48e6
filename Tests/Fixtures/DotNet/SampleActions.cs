// .NET custom actions the tests compile with mcs against KW80CustomActionInterfaces.dll.
using System;
using System.Runtime.CompilerServices;
using System.Threading;
using KW80CustomActionInterfaces;

namespace Samples
{
    // Logs through its context and sets the variable named by "Target" to its "Text".
    public class LogAndSet : ICustomAction
    {
        static int made;
        public readonly int Serial = Interlocked.Increment(ref made);

        public bool Validate(ICustomActionValidateContext context)
        {
            if (context.Properties.GetStringValue("Text") != "") return true;
            context.AddError("Text", "Text is required");
            return false;
        }
        public bool Execute(ICustomActionExecuteContext context)
        {
            context.SendLogMessage("hello from .NET instance " + Serial, StatusTag.Information);
            context.SetVariable(context.Properties.GetStringValue("Target"), context.Properties.GetStringValue("Text"));
            return true;
        }
        public bool CanTerminate { get { return false; } }
        public void Terminate(ICustomActionExecuteContext context) { }

        public string Echo(string text) { return "echo:" + text + ":" + Serial; }
    }

    // Answers its "Answer" property.
    public class Decide : ICustomAction
    {
        public bool Validate(ICustomActionValidateContext context) { return true; }
        public bool Execute(ICustomActionExecuteContext context) { return context.Properties.GetBooleanValue("Answer"); }
        public bool CanTerminate { get { return false; } }
        public void Terminate(ICustomActionExecuteContext context) { }
    }

    // Runs /bin/sh -c with its "Script"; the output it receives and how often go to variables.
    public class Shell : ICustomExecuteAction
    {
        int calls;
        public string GetExecutablePath(ICustomActionExecuteContext context) { return "/bin/sh"; }
        public bool GetCommandLine(ICustomActionExecuteContext context, ICommandLineBuilder builder)
        {
            builder.AddArgument("", "-c", 0);
            builder.AddArgument("", context.Properties.GetStringValue("Script"), 2);
            return true;
        }
        public bool BeforeExecute(ICustomActionExecuteContext context, ICommandLineBuilder builder, ref bool redirectStdOut,
                                  ref bool redirectStdErr, ref bool liveCapture, ref bool hideWindow, ref bool waitForCompletion)
        {
            redirectStdErr = true;
            return true;
        }
        public bool Validate(ICustomActionValidateContext context) { return true; }
        public bool InterpretResult(ICustomActionExecuteContext context, int exitCode)
        {
            context.SetVariable("ExitCode", exitCode.ToString());
            return exitCode == 0;
        }
        public bool OnSuccess(ICustomActionExecuteContext context, int exitCode) { return true; }
        public bool OnFailure(ICustomActionExecuteContext context, int exitCode) { return context.Properties.GetBooleanValue("PassOnFailure"); }
        public void OnStdOut(ICustomActionExecuteContext context, string text)
        {
            calls++;
            context.SetVariable("Output", text.Replace("\r\n", "|"));
            context.SetVariable("Calls", calls.ToString());
        }
        public void OnStdErr(ICustomActionExecuteContext context, string text) { }
        public string GetStartDir(ICustomActionExecuteContext context) { return ""; }
    }

    // Walks the comma-separated "Items".
    public class Items : ICustomIteratorAction
    {
        public bool Validate(ICustomActionValidateContext context) { return true; }
        public bool InitialiseIterator(ICustomActionExecuteContext context, IStringsObject items)
        {
            foreach (var item in context.Properties.GetStringValue("Items").Split(',')) items.Add(item);
            return true;
        }
        public string GetCurrentValue(ICustomActionExecuteContext context, IStringsObject items, int iteration)
        {
            return items.Item(iteration - 1);
        }
        public bool IsVariableCompulsory(ICustomActionExecuteContext context) { return true; }
    }

    // Fails: Execute with one exception, Validate with one that wraps another.
    public class Thrower : ICustomAction
    {
        public bool Validate(ICustomActionValidateContext context)
        {
            try
            {
                Check();
            }
            catch (FormatException e)
            {
                throw new InvalidOperationException("invalid state", e);
            }
            return true;
        }
        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Check() { throw new FormatException("bad check"); }
        public bool Execute(ICustomActionExecuteContext context) { throw new InvalidOperationException("boom"); }
        public bool CanTerminate { get { return false; } }
        public void Terminate(ICustomActionExecuteContext context) { }
    }

    // Logs its integer "Times" as the object reads it.
    public class Counter : ICustomAction
    {
        public bool Validate(ICustomActionValidateContext context) { return true; }
        public bool Execute(ICustomActionExecuteContext context)
        {
            context.SendLogMessage("times " + context.Properties.GetIntegerValue("Times"), StatusTag.Information);
            return true;
        }
        public bool CanTerminate { get { return false; } }
        public void Terminate(ICustomActionExecuteContext context) { }
    }

    public class NotAnAction
    {
    }

    // Behind a .NET-backed action: validates its "Greeting" and answers mail from a thread of its own.
    public class Backed : ICustomAction, ICustomActionMailbox
    {
        INativeMailbox mailbox;

        public bool Validate(ICustomActionValidateContext context)
        {
            if (context.Properties.GetStringValue("Greeting") != "") return true;
            context.AddError("Greeting", "Say something");
            return false;
        }
        public bool Execute(ICustomActionExecuteContext context) { return true; }
        public bool CanTerminate { get { return false; } }
        public void Terminate(ICustomActionExecuteContext context) { }

        public void Open(INativeMailbox mailbox) { this.mailbox = mailbox; }
        public void Close(INativeMailbox mailbox) { this.mailbox = null; }
        public void Receive(ICustomActionMessage message, ICustomActionMailboxContext context)
        {
            string text = message.Params + " back from " + context.Properties.GetStringValue("Greeting");
            var sender = new Thread(() => mailbox.Post("reply", text));
            sender.Start();
            sender.Join();
        }
    }
}
