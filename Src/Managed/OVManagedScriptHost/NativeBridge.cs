// The managed half of the bridge to the engine's native objects. A native object is a handle
// into the engine's table; every member access goes back through the one internal call
// Native.Invoke. The engine also calls the static helpers of Host for what it does in managed
// code (loading assemblies, creating instances, calling interface members, describing errors).
using System;
using System.Collections.Generic;
using System.Dynamic;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.ExceptionServices;
using KW80CustomActionInterfaces;

[assembly: AssemblyVersion("8.0.0.0")]

namespace Orvel.ManagedScriptHost.NativeBridge
{
    public static class Native
    {
        // flags: 1 call, 2 read, 4 write; a null name releases the handle. A failure comes back
        // as its text in error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern object Invoke(long handle, string name, int flags, object[] args, out string error);
    }

    // Raised for a failed call into the engine.
    public class NativeCallException : Exception
    {
        public NativeCallException(string message) : base(message) { Source = "Kilnworth"; }
    }

    // One native object, held until this wrapper is collected.
    public class NativeObject
    {
        public const int Method = 1, Get = 2, Put = 4;
        public readonly long Handle;

        public NativeObject(long handle) { Handle = handle; }
        ~NativeObject()
        {
            string error;
            Native.Invoke(Handle, null, 0, null, out error);
        }

        public object Call(string name, int flags, params object[] args)
        {
            string error;
            object result = Native.Invoke(Handle, name, flags, args ?? new object[0], out error);
            if (error != null) throw new NativeCallException(error);
            return result;
        }
        public object Invoke(string name, params object[] args) { return Call(name, Method | Get, args); }
        public object Read(string name) { return Call(name, Get); }
        public void Write(string name, object value) { Call(name, Put, value); }
    }

    // Base of the typed views of a native object.
    public abstract class NativeView
    {
        public readonly NativeObject N;
        protected NativeView(NativeObject native) { N = native; }
        protected static NativeObject Obj(object o)
        {
            if (o == null) return null;
            var n = o as NativeObject;
            if (n != null) return n;
            var v = o as NativeView;
            if (v != null) return v.N;
            var w = o as DescribedWrapper;
            if (w != null) return w.N;
            throw new InvalidCastException("Not a native object: " + o.GetType().FullName);
        }
        protected static string Str(object o) { return o == null ? "" : Convert.ToString(o); }
        protected static bool Bool(object o) { return o != null && Convert.ToBoolean(o); }
        protected static int Int(object o) { return o == null ? 0 : Convert.ToInt32(o); }
    }

    public class ActionInfoView : NativeView, IActionInfo
    {
        public ActionInfoView(NativeObject n) : base(n) { }
        public bool Enabled { get { return Bool(N.Invoke("Get_Enabled")); } set { N.Invoke("Set_Enabled", value); } }
        public bool IgnoreFailure { get { return Bool(N.Invoke("Get_IgnoreFailure")); } set { N.Invoke("Set_IgnoreFailure", value); } }
        public string Description { get { return Str(N.Invoke("Get_Description")); } set { N.Invoke("Set_Description", value); } }
        public string Comment { get { return Str(N.Invoke("Get_Comment")); } set { N.Invoke("Set_Comment", value); } }
    }

    public class PropertyView : NativeView, IProperty
    {
        public PropertyView(NativeObject n) : base(n) { }
        public string Name { get { return Str(N.Read("Name")); } }
        public int PropertyType { get { return Int(N.Read("PropertyType")); } }
        public string AsString { get { return Str(N.Read("AsString")); } set { N.Write("AsString", value); } }
        public int AsInteger { get { return Int(N.Read("AsInteger")); } set { N.Write("AsInteger", value); } }
        public bool AsBoolean { get { return Bool(N.Read("AsBoolean")); } set { N.Write("AsBoolean", value); } }
        public object Value { get { return N.Read("Value"); } set { N.Write("Value", value); } }
        public double AsFloat { get { return Convert.ToDouble(N.Read("AsFloat")); } set { N.Write("AsFloat", value); } }
    }

    public class PropertyStoreView : NativeView, IPropertyStore
    {
        public PropertyStoreView(NativeObject n) : base(n) { }
        static IProperty Prop(object o) { var n = Obj(o); return n == null ? null : new PropertyView(n); }
        public int GetCount() { return Int(N.Read("Count")); }
        public IProperty GetItem(int index) { return Prop(N.Invoke("GetItem", index)); }
        public IProperty FindProperty(string name) { return Prop(N.Invoke("FindProperty", name)); }
        public string GetStringValue(string name) { return Str(N.Invoke("GetStringValue", name)); }
        public bool GetBooleanValue(string name) { return Bool(N.Invoke("GetBooleanValue", name)); }
        public int GetIntegerValue(string name) { return Int(N.Invoke("GetIntegerValue", name)); }
        public object GetValue(string name) { return N.Invoke("GetValue", name); }
        public void SetValue(string name, object value) { N.Invoke("SetValue", name, value); }
        public int IndexOf(string name) { return Int(N.Invoke("IndexOf", name)); }
    }

    public class StringsView : NativeView, IStringsObject
    {
        public StringsView(NativeObject n) : base(n) { }
        public int GetCount() { return Int(N.Read("Count")); }
        public string Item(int index) { return Str(N.Invoke("Item", index)); }
        public int IndexOf(string text) { return Int(N.Invoke("IndexOf", text)); }
        public void Add(string text) { N.Invoke("Add", text); }
        public void Clear() { N.Invoke("Clear"); }
        public string Text { get { return Str(N.Read("Text")); } set { N.Write("Text", value); } }
    }

    public class CommandLineView : NativeView, ICommandLineBuilder
    {
        public CommandLineView(NativeObject n) : base(n) { }
        public string CommandLine { get { return Str(N.Read("CommandLine")); } }
        public void AddArgument(string name, string value, int quoting) { N.Invoke("AddArgument", name, value, quoting); }
        public void Clear() { N.Invoke("Clear"); }
    }

    public class MessageView : NativeView, ICustomActionMessage
    {
        public MessageView(NativeObject n) : base(n) { }
        public string Name { get { return Str(N.Invoke("Get_Name")); } set { N.Invoke("Set_Name", value); } }
        public string Params { get { return Str(N.Invoke("Get_Params")); } set { N.Invoke("Set_Params", value); } }
    }

    public class MailboxView : NativeView, INativeMailbox
    {
        public MailboxView(NativeObject n) : base(n) { }
        public void Post(string name, string parameters) { N.Invoke("Post", name, parameters); }
    }

    // One class serves every context kind: each kind's interface is a subset of its members.
    public class ContextView : NativeView, ICustomActionExecuteContext, ICustomActionValidateContext,
                               ICustomActionDesignTimeContext, ICustomActionMailboxContext
    {
        public ContextView(NativeObject n) : base(n) { }
        public IActionInfo ActionInfo { get { var n = Obj(N.Read("ActionInfo")); return n == null ? null : new ActionInfoView(n); } }
        public IPropertyStore Properties { get { var n = Obj(N.Read("Properties")); return n == null ? null : new PropertyStoreView(n); } }
        public void SendLogMessage(string message, int statusTag) { N.Invoke("SendLogMessage", message, statusTag); }
        public void SendProgressMessage(string message, int progress) { N.Invoke("SendProgressMessage", message, progress); }
        public void SetVariable(string name, object value) { N.Invoke("SetVariable", name, value); }
        public object GetVariable(string name) { return N.Invoke("GetVariable", name); }
        public string ExpandExpression(string text, bool raiseErrors) { return Str(N.Invoke("ExpandExpression", text, raiseErrors)); }
        public bool IsStopSignalled { get { return Bool(N.Invoke("Get_IsStopSignalled")); } }
        public void AddError(string name, string message) { N.Invoke("AddError", name, message); }
    }

    // A native object seen through the members its class description lists.
    public class DescribedWrapper : DynamicObject
    {
        public readonly NativeObject N;
        readonly string className;
        readonly Dictionary<string, string> methods = new Dictionary<string, string>(StringComparer.OrdinalIgnoreCase);
        readonly Dictionary<string, string> properties = new Dictionary<string, string>(StringComparer.OrdinalIgnoreCase);

        public DescribedWrapper(NativeObject native, NativeObject classInfo)
        {
            N = native;
            if (classInfo == null) return;
            className = Convert.ToString(classInfo.Read("ClassName"));
            Fill(classInfo.Read("Methods") as NativeObject, methods);
            Fill(classInfo.Read("Properties") as NativeObject, properties);
        }
        static void Fill(NativeObject collection, Dictionary<string, string> into)
        {
            if (collection == null) return;
            int count = Convert.ToInt32(collection.Read("Count"));
            for (int i = 0; i < count; i++)
            {
                var item = collection.Invoke("GetItem", i) as NativeObject;
                if (item == null) continue;
                string name = Convert.ToString(item.Read("Name"));
                into[name] = name;
            }
        }
        public string ClassName { get { return className; } }
        // The late-bound members for callers without dynamic binding; a name the description does
        // not list is refused.
        public object Get(string name)
        {
            string described;
            if (!properties.TryGetValue(name, out described)) throw new MissingMemberException(className, name);
            return N.Read(described);
        }
        public void Set(string name, object value)
        {
            string described;
            if (!properties.TryGetValue(name, out described)) throw new MissingMemberException(className, name);
            N.Write(described, value);
        }
        public object Call(string name, object[] args)
        {
            string described;
            if (!methods.TryGetValue(name, out described)) throw new MissingMemberException(className, name);
            return N.Call(described, NativeObject.Method, args);
        }
        public IEnumerable<string> MethodNames { get { return methods.Keys; } }
        public IEnumerable<string> PropertyNames { get { return properties.Keys; } }
        public override IEnumerable<string> GetDynamicMemberNames()
        {
            foreach (var m in methods.Keys) yield return m;
            foreach (var p in properties.Keys) yield return p;
        }
        public override bool TryGetMember(GetMemberBinder binder, out object result)
        {
            result = null;
            string name;
            if (!properties.TryGetValue(binder.Name, out name)) return false;
            result = N.Read(name);
            return true;
        }
        public override bool TrySetMember(SetMemberBinder binder, object value)
        {
            string name;
            if (!properties.TryGetValue(binder.Name, out name)) return false;
            N.Write(name, value);
            return true;
        }
        public override bool TryInvokeMember(InvokeMemberBinder binder, object[] args, out object result)
        {
            result = null;
            string name;
            if (!methods.TryGetValue(binder.Name, out name)) return false;
            result = N.Call(name, NativeObject.Method, args);
            return true;
        }
    }

    // Builds managed wrappers around native objects from the class descriptions the engine gives.
    public class WrapperFactory
    {
        NativeObject classInfoFactory;

        public void SetClassInfoFactory(object factory) { classInfoFactory = factory as NativeObject; }

        public object CreateWrapper(object native, int classRef)
        {
            var n = native as NativeObject;
            if (n == null) return null;
            NativeObject info = null;
            if (classInfoFactory != null && classRef != 0) info = classInfoFactory.Invoke("GetClassInfo", classRef) as NativeObject;
            return new DescribedWrapper(n, info);
        }
    }

    public static class Host
    {
        public static Assembly LoadAssembly(string key) { return AppDomain.CurrentDomain.Load(key); }

        public static void AppendPrivatePath(string path)
        {
#pragma warning disable 618
            AppDomain.CurrentDomain.AppendPrivatePath(path);
#pragma warning restore 618
        }

        public static object CreateInstance(Assembly assembly, string typeName, bool ignoreCase)
        {
            return assembly.CreateInstance(typeName, ignoreCase);
        }

        public static Type TypeOf(Assembly assembly, string typeName, bool ignoreCase)
        {
            return assembly.GetType(typeName, false, ignoreCase);
        }

        static Type Interface(string name)
        {
            Type t = typeof(ICustomAction).Assembly.GetType("KW80CustomActionInterfaces." + name, true);
            return t;
        }

        public static bool Implements(object target, string interfaceName)
        {
            return target != null && Interface(interfaceName).IsInstanceOfType(target);
        }

        // A member of one of the custom-action interfaces, by name; what the member leaves in
        // by-reference arguments is in args afterwards.
        public static object CallInterface(object target, string interfaceName, string member, object[] args)
        {
            Type t = Interface(interfaceName);
            MethodInfo m = t.GetMethod(member);
            if (m == null)
            {
                PropertyInfo p = t.GetProperty(member);
                if (p == null) throw new MissingMethodException(t.FullName, member);
                m = p.GetGetMethod();
            }
            return Unwrapped(() => m.Invoke(target, args));
        }

        // A member of any managed object by name, as a late-bound caller asks for it (flags: 1 call,
        // 2 read, 4 write; a call-or-read tries the call first).
        public static object InvokeOn(object target, string name, int flags, object[] args)
        {
            const BindingFlags common = BindingFlags.Public | BindingFlags.Instance | BindingFlags.IgnoreCase;
            Type t = target.GetType();
            if ((flags & 4) != 0)
                return Unwrapped(() => t.InvokeMember(name, common | BindingFlags.SetProperty | BindingFlags.SetField, null, target, args));
            if ((flags & 1) != 0 && t.GetMember(name, MemberTypes.Method, common).Length > 0)
                return Unwrapped(() => t.InvokeMember(name, common | BindingFlags.InvokeMethod, null, target, args));
            return Unwrapped(() => t.InvokeMember(name, common | BindingFlags.GetProperty | BindingFlags.GetField, null, target, args));
        }

        public static object InvokeMember(Type type, object target, string name, int bindingFlags, object[] args)
        {
            return Unwrapped(() => type.InvokeMember(name, (BindingFlags)bindingFlags, null, target, args));
        }

        // A call through reflection raises the callee's own exception, not its wrapper.
        static object Unwrapped(Func<object> call)
        {
            try
            {
                return call();
            }
            catch (TargetInvocationException e)
            {
                if (e.InnerException == null) throw;
                // Fixed before the rethrow, which would make it the rethrowing library.
                e.InnerException.Source = e.InnerException.Source;
                ExceptionDispatchInfo.Capture(e.InnerException).Throw();
                throw;
            }
        }

        // What the engine reports of an exception: type, message, source, stack trace, text form,
        // the base exception's text form and stack trace (empty when it is the exception itself),
        // the result code, for a missing file its name, and the text form without stack traces.
        public static string[] Describe(Exception e)
        {
            while (e is TargetInvocationException && e.InnerException != null) e = e.InnerException;
            Exception b = e.GetBaseException();
            bool own = b == null || ReferenceEquals(b, e);
            var fnf = e as System.IO.FileNotFoundException;
            return new string[] {
                e.GetType().FullName, e.Message ?? "", e.Source ?? "", e.StackTrace ?? "", e.ToString(),
                own ? "" : b.ToString(), own ? "" : (b.StackTrace ?? ""), e.HResult.ToString(),
                fnf != null ? (fnf.FileName ?? "") : "", Summary(e)
            };
        }

        // The chain's types and messages as the text form has them, for a log that gives the stack
        // trace on a line of its own.
        static string Summary(Exception e)
        {
            var text = new System.Text.StringBuilder();
            for (Exception x = e; x != null; x = x.InnerException)
            {
                if (text.Length > 0) text.Append(" ---> ");
                text.Append(x.GetType().FullName);
                if (!string.IsNullOrEmpty(x.Message)) text.Append(": ").Append(x.Message);
            }
            return text.ToString();
        }

        public static long HandleOf(object o)
        {
            var n = o as NativeObject;
            if (n != null) return n.Handle;
            var v = o as NativeView;
            if (v != null) return v.N.Handle;
            var w = o as DescribedWrapper;
            if (w != null) return w.N.Handle;
            return 0;
        }

        public static object NewNative(long handle) { return new NativeObject(handle); }

        // A typed view of a native object for an interface of the custom-action contract.
        public static object View(object native, string interfaceName)
        {
            var n = native as NativeObject;
            if (n == null) return null;
            switch (interfaceName)
            {
                case "ICustomActionExecuteContext":
                case "ICustomActionValidateContext":
                case "ICustomActionDesignTimeContext":
                case "ICustomActionMailboxContext": return new ContextView(n);
                case "IStringsObject": return new StringsView(n);
                case "ICommandLineBuilder": return new CommandLineView(n);
                case "IPropertyStore": return new PropertyStoreView(n);
                case "ICustomActionMessage": return new MessageView(n);
                case "INativeMailbox": return new MailboxView(n);
                default: return n;
            }
        }

        public static string TextOf(object o) { return o == null ? "" : o.ToString(); }
    }
}
