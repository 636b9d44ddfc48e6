// The interfaces that .NET custom actions implement and the context interfaces they receive.
// The engine reaches the contexts through its own objects; these declarations are the contract,
// with the identifiers the engine's type library gives them.
using System;
using System.Runtime.InteropServices;

[assembly: System.Reflection.AssemblyVersion("8.0.0.0")]

namespace KW80CustomActionInterfaces
{
    [ComVisible(true), Guid("744A67B8-42FD-4D8D-B251-078EA288810A")]
    public interface IStringsObject
    {
        int GetCount();
        string Item(int index);
        int IndexOf(string text);
        void Add(string text);
        void Clear();
        // The whole list, one entry a line.
        string Text { get; set; }
    }

    [ComVisible(true), Guid("A8C6129E-923C-4B8D-B9D2-4901C2C86FD4")]
    public interface IProperty
    {
        string Name { get; }
        // 0 string, 1 strings, 2 integer, 3 Boolean, 4 date-time, 5 double.
        int PropertyType { get; }
        string AsString { get; set; }
        int AsInteger { get; set; }
        bool AsBoolean { get; set; }
        object Value { get; set; }
        double AsFloat { get; set; }
    }

    [ComVisible(true), Guid("AEF39A7D-3246-4B4B-8C79-7382B24E2067")]
    public interface IPropertyStore
    {
        int GetCount();
        IProperty GetItem(int index);
        // Null when the store has no property of that name (names ignore case).
        IProperty FindProperty(string name);
        string GetStringValue(string name);
        bool GetBooleanValue(string name);
        int GetIntegerValue(string name);
        object GetValue(string name);
        void SetValue(string name, object value);
        int IndexOf(string name);
    }

    [ComVisible(true), Guid("1A0CF56B-1E22-4D24-AF59-583C0AA8E369")]
    public interface IActionInfo
    {
        bool Enabled { get; set; }
        bool IgnoreFailure { get; set; }
        string Description { get; set; }
        string Comment { get; set; }
    }

    // Log levels of SendLogMessage.
    public static class StatusTag
    {
        public const int Information = 0, Success = 1, Warning = 2, Error = 3, Debug = 4;
    }

    [ComVisible(true), Guid("D7CC8AE5-90FF-4C23-B6E6-08BC29B9E642")]
    public interface ICustomActionExecuteContext
    {
        IActionInfo ActionInfo { get; }
        IPropertyStore Properties { get; }
        void SendLogMessage(string message, int statusTag);
        void SendProgressMessage(string message, int progress);
        void SetVariable(string name, object value);
        object GetVariable(string name);
        string ExpandExpression(string text, bool raiseErrors);
        bool IsStopSignalled { get; }
    }

    [ComVisible(true), Guid("7FD264E4-34B3-4B67-B7F5-490124E8B9C3")]
    public interface ICustomActionValidateContext
    {
        IActionInfo ActionInfo { get; }
        IPropertyStore Properties { get; }
        void AddError(string name, string message);
    }

    [ComVisible(true), Guid("4D380A71-A3FD-43EA-A0CF-810784CF3BBD")]
    public interface ICustomActionDesignTimeContext
    {
        IActionInfo ActionInfo { get; }
        IPropertyStore Properties { get; }
    }

    [ComVisible(true), Guid("CFE10396-C161-436C-8603-B5890E13515F")]
    public interface ICommandLineBuilder
    {
        string CommandLine { get; }
        // quoting: 0 none, 1 single quotes, 2 double quotes, 3 and 4 single or double quotes where needed.
        void AddArgument(string name, string value, int quoting);
        void Clear();
    }

    [ComVisible(true), Guid("ACAE455D-07E0-49DF-A40C-DDFB54F36366")]
    public interface ICustomActionMessage
    {
        string Name { get; set; }
        string Params { get; set; }
    }

    [ComVisible(true), Guid("B604CA56-AAB0-45FB-81ED-9CC5DDFC9933")]
    public interface ICustomActionMailboxContext
    {
        IActionInfo ActionInfo { get; }
        IPropertyStore Properties { get; }
    }

    // The engine's mailbox: what a .NET object posts reaches the action's handler.
    public interface INativeMailbox
    {
        void Post(string name, string parameters);
    }

    [ComVisible(true), Guid("13A9654A-DEB4-4568-A8E6-D781FD4F7ECE")]
    public interface ICustomActionMailbox
    {
        void Open(INativeMailbox mailbox);
        void Close(INativeMailbox mailbox);
        void Receive(ICustomActionMessage message, ICustomActionMailboxContext context);
    }

    [ComVisible(true), Guid("EF147EEB-EB08-43E3-8985-1FF14E06525D")]
    public interface ICustomAction
    {
        bool Validate(ICustomActionValidateContext context);
        bool Execute(ICustomActionExecuteContext context);
        bool CanTerminate { get; }
        void Terminate(ICustomActionExecuteContext context);
    }

    [ComVisible(true), Guid("2EFED35B-92A4-4AA8-92B1-E98399DD4A4B")]
    public interface ICustomExecuteAction
    {
        string GetExecutablePath(ICustomActionExecuteContext context);
        bool GetCommandLine(ICustomActionExecuteContext context, ICommandLineBuilder builder);
        bool BeforeExecute(ICustomActionExecuteContext context, ICommandLineBuilder builder, ref bool redirectStdOut,
                           ref bool redirectStdErr, ref bool liveCapture, ref bool hideWindow, ref bool waitForCompletion);
        bool Validate(ICustomActionValidateContext context);
        bool InterpretResult(ICustomActionExecuteContext context, int exitCode);
        bool OnSuccess(ICustomActionExecuteContext context, int exitCode);
        bool OnFailure(ICustomActionExecuteContext context, int exitCode);
        void OnStdOut(ICustomActionExecuteContext context, string text);
        void OnStdErr(ICustomActionExecuteContext context, string text);
        string GetStartDir(ICustomActionExecuteContext context);
    }

    [ComVisible(true), Guid("C1908797-E1EF-4E43-B032-B849C5566B6C")]
    public interface ICustomIteratorAction
    {
        bool Validate(ICustomActionValidateContext context);
        bool InitialiseIterator(ICustomActionExecuteContext context, IStringsObject items);
        string GetCurrentValue(ICustomActionExecuteContext context, IStringsObject items, int iteration);
        bool IsVariableCompulsory(ICustomActionExecuteContext context);
    }

    [ComVisible(true), Guid("204E4C5A-C6D3-4769-BE15-4E90379AB889")]
    public interface ICustomActionDesignTime
    {
        void OnLoaded(ICustomActionDesignTimeContext context);
        void OnPropertiesChanged(ICustomActionDesignTimeContext context);
    }

    [ComVisible(true), Guid("309C8DF2-9C4F-4194-A931-1BA055338DB5")]
    public interface ICustomActionDesignTimeCleanup
    {
        void Cleanup(ICustomActionDesignTimeContext context);
    }

    [ComVisible(true), Guid("EAF32312-5C97-4890-8520-03625B633C34")]
    public interface ICustomActionRenameVariables
    {
        void RenameVariables(ICustomActionDesignTimeContext context, IStringsObject renames);
    }
}
