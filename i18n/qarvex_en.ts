<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CModelDialog</name>
    <message>
        <source>开机</source>
        <translation>Power on</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Power off</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>请选择波特率。</source>
        <translation>Choose a baud rate.</translation>
    </message>
    <message>
        <source>请选择校验方式。</source>
        <translation>Choose a parity.</translation>
    </message>
    <message>
        <source>%1代码有误：%2</source>
        <translation>%1 code is wrong: %2</translation>
    </message>
    <message>
        <source>复制的型号要有一个新的名称。</source>
        <translation>A copied model needs a new name.</translation>
    </message>
    <message>
        <source>品牌“%1”中已经有型号“%2”。
要用这次填写的内容替换它吗？</source>
        <translation>Brand &quot;%1&quot; already has a model &quot;%2&quot;.
Replace it with what you entered?</translation>
    </message>
    <message>
        <source>型号已保存为“%1”，原来的型号“%2”没有删除：</source>
        <translation>The model was saved as &quot;%1&quot;; the old model &quot;%2&quot; was not deleted: </translation>
    </message>
    <message>
        <source>
没有保存型号。</source>
        <translation>
The model was not saved.</translation>
    </message>
    <message>
        <source>模板文件 %1 不能用来做型号文件：</source>
        <translation>The template file %1 cannot be used for a model file: </translation>
    </message>
    <message>
        <source>放弃已填写的内容吗？</source>
        <translation>Discard what you entered?</translation>
    </message>
    <message>
        <source>打开文件：%1失败。
错误信息为：
%2</source>
        <translation>Opening the file %1 failed.
The error was:
%2</translation>
    </message>
    <message>
        <source>创建文件：%1失败。
错误信息为：
%2</source>
        <translation>Creating the file %1 failed.
The error was:
%2</translation>
    </message>
</context>
<context>
    <name>CQarvexApp</name>
    <message>
        <source>无法创建数据文件夹：%1</source>
        <translation>Cannot create the data folder: %1</translation>
    </message>
    <message>
        <source>没有找到安装的示例代码库 %1</source>
        <translation>The installed sample library %1 was not found</translation>
    </message>
    <message>
        <source>无法从示例复制代码库：%1</source>
        <translation>Cannot copy the code library from the samples: %1</translation>
    </message>
    <message>
        <source>无法从示例复制模板：%1</source>
        <translation>Cannot copy the template from the samples: %1</translation>
    </message>
    <message>
        <source>代码库：%1（%2）</source>
        <translation>Library: %1 (%2)</translation>
    </message>
    <message>
        <source>代码库：%1（首次使用，已从安装的示例复制）</source>
        <translation>Library: %1 (first use, copied from the installed samples)</translation>
    </message>
    <message>
        <source>代码库：%1</source>
        <translation>Library: %1</translation>
    </message>
</context>
<context>
    <name>CQarvexDlg</name>
    <message>
        <source>删除品牌</source>
        <translation>Delete brand</translation>
    </message>
    <message>
        <source>删除型号</source>
        <translation>Delete model</translation>
    </message>
    <message>
        <source>请在品牌和型号列表中选择要写入的型号。
没有向一体机发送任何数据。</source>
        <translation>Select the model to write in the Brand and Model lists.
Nothing was sent to the unit.</translation>
    </message>
    <message>
        <source>串口已打开</source>
        <translation>Port open</translation>
    </message>
    <message>
        <source>串口已关闭</source>
        <translation>Port closed</translation>
    </message>
    <message>
        <source>上一台一体机的写入结果</source>
        <translation>Outcome of the last unit written</translation>
    </message>
    <message>
        <source>协议</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>状态栏</source>
        <translation>Status line</translation>
    </message>
</context>
<context>
    <name>CSerialControl</name>
    <message>
        <source>串口参数无效：%1</source>
        <translation>Invalid port settings: %1</translation>
    </message>
    <message>
        <source>串口波特率无效：%1</source>
        <translation>Invalid port baud rate: %1</translation>
    </message>
    <message>
        <source>串口校验方式无效：%1</source>
        <translation>Invalid port parity: %1</translation>
    </message>
    <message>
        <source>串口数据位无效：%1</source>
        <translation>Invalid port data bits: %1</translation>
    </message>
    <message>
        <source>串口停止位无效：%1</source>
        <translation>Invalid port stop bits: %1</translation>
    </message>
    <message>
        <source>设备不存在</source>
        <translation>no such device</translation>
    </message>
    <message>
        <source>没有访问权限</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>设备正被占用</source>
        <translation>the device is in use</translation>
    </message>
    <message>
        <source>串口已经打开</source>
        <translation>the port is already open</translation>
    </message>
    <message>
        <source>串口没有打开</source>
        <translation>the port is not open</translation>
    </message>
    <message>
        <source>设备已拔出或不再可用</source>
        <translation>the device was unplugged or is no longer available</translation>
    </message>
    <message>
        <source>设备读写出错</source>
        <translation>read/write error on the device</translation>
    </message>
    <message>
        <source>操作超时</source>
        <translation>the operation timed out</translation>
    </message>
    <message>
        <source>设备不支持这项串口操作</source>
        <translation>the device does not support this operation</translation>
    </message>
    <message>
        <source>系统错误</source>
        <translation>system error</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>无法打开串口 %1：%2。</source>
        <translation>Cannot open port %1: %2.</translation>
    </message>
    <message>
        <source>请把当前用户加入 %1 组（sudo adduser $USER %1），然后注销并重新登录。</source>
        <translation> Add your user to the group %1 (sudo adduser $USER %1), then log out and in again.</translation>
    </message>
    <message>
        <source>请联系系统管理员，为当前用户开通这个设备的读写权限。</source>
        <translation> Ask the system administrator to give your user read and write access to this device.</translation>
    </message>
    <message>
        <source>无法设置串口 %1 的参数 %2：%3。</source>
        <translation>Cannot set port %1 to %2: %3.</translation>
    </message>
    <message>
        <source>请检查设备是否已接上、名称是否有误。</source>
        <translation> Check that the device is connected and its name is right.</translation>
    </message>
    <message>
        <source>请先关闭正在使用它的程序。</source>
        <translation> Close the program that is using it first.</translation>
    </message>
    <message>
        <source>串口 %1 已经打开。</source>
        <translation>Port %1 is already open.</translation>
    </message>
    <message>
        <source>没有选择串口。</source>
        <translation>No port chosen.</translation>
    </message>
    <message>
        <source>串口没有打开，无法发送数据。</source>
        <translation>The port is not open; nothing can be sent.</translation>
    </message>
    <message>
        <source>向串口 %1 发送数据失败：%2。</source>
        <translation>Sending to port %1 failed: %2.</translation>
    </message>
    <message>
        <source>串口 %1 的连接已断开：%2。串口已关闭。</source>
        <translation>The connection on port %1 was lost: %2. The port is closed.</translation>
    </message>
</context>
<context>
    <name>ChangeLock</name>
    <message>
        <source>qarvex 窗口</source>
        <translation>the qarvex window</translation>
    </message>
    <message>
        <source>%1 正在修改代码库（它持有代码库的锁）：这次没有改动代码库。请等它完成后再试一次。</source>
        <translation>%1 is changing the code library (it holds the library&apos;s lock): nothing was changed this time. Wait until it is done and try again.</translation>
    </message>
</context>
<context>
    <name>CodeLibrary</name>
    <message>
        <source>品牌文件夹 %1 是符号链接：团队代码库中的链接不会被跟随，它指向的文件夹没有读取。</source>
        <translation>The brand folder %1 is a symbolic link: links in a team library are not followed, and the folder it points to was not read.</translation>
    </message>
    <message>
        <source>品牌文件夹 %1 无法读取：%2</source>
        <translation>The brand folder %1 cannot be read: %2</translation>
    </message>
</context>
<context>
    <name>CodeText</name>
    <message>
        <source>若是文字，请加引号，或写出控制字符，例如 &quot;PWR ON&quot; 0D、PWR ON&lt;CR&gt;。</source>
        <translation> If it is text, quote it or write its control characters, e.g. &quot;PWR ON&quot; 0D or PWR ON&lt;CR&gt;.</translation>
    </message>
    <message>
        <source>代码太长：最多 %1 个字节，这里是第 %2 个。</source>
        <translation>Code too long: at most %1 bytes, this is byte %2.</translation>
    </message>
    <message>
        <source>反斜杠后面缺少转义字符（\r、\n、\t、\0、\\、\&quot;、\&apos;、\xHH）。</source>
        <translation>A backslash needs an escape after it (\r, \n, \t, \0, \\, \&quot;, \&apos;, \xHH).</translation>
    </message>
    <message>
        <source>\x 后面应是一或两位十六进制数字。</source>
        <translation>\x must be followed by one or two hex digits.</translation>
    </message>
    <message>
        <source>未知的转义；可用的是 \r、\n、\t、\0、\\、\&quot;、\&apos; 和 \xHH。</source>
        <translation>Unknown escape; use \r, \n, \t, \0, \\, \&quot;, \&apos; or \xHH.</translation>
    </message>
    <message>
        <source>引号中不能有制表符或换行；请写成 \t、\r、\n。</source>
        <translation>No tabs or line breaks inside quotes; write \t, \r, \n.</translation>
    </message>
    <message>
        <source>引号没有闭合：缺少结尾的 %1。</source>
        <translation>Unclosed quote: the closing %1 is missing.</translation>
    </message>
    <message>
        <source>括号中应是 0 到 255 的十进制数，例如 (13)。</source>
        <translation>Brackets must hold a decimal number from 0 to 255, e.g. (13).</translation>
    </message>
    <message>
        <source>括号中应是 0 到 255 的十进制数或控制字符名，例如 &lt;13&gt;、&lt;CR&gt;。</source>
        <translation>Brackets must hold a decimal number from 0 to 255 or a control name, e.g. &lt;13&gt;, &lt;CR&gt;.</translation>
    </message>
    <message>
        <source>括号中的十进制数应在 0 到 255 之间。</source>
        <translation>The decimal number in brackets must be 0 to 255.</translation>
    </message>
    <message>
        <source>未知的控制字符名；可用 NUL、STX、ETX、CR、LF、ESC 等 ASCII 名称。</source>
        <translation>Unknown control name; use ASCII names such as NUL, STX, ETX, CR, LF, ESC.</translation>
    </message>
    <message>
        <source>0x 后面应是一或两位十六进制数字。</source>
        <translation>0x must be followed by one or two hex digits.</translation>
    </message>
    <message>
        <source>$ 后面应是一或两位十六进制数字。</source>
        <translation>$ must be followed by one or two hex digits.</translation>
    </message>
    <message>
        <source>h 前面应是一或两位十六进制数字。</source>
        <translation>h must follow one or two hex digits.</translation>
    </message>
    <message>
        <source>不是十六进制字节。</source>
        <translation>Not a hex byte.</translation>
    </message>
    <message>
        <source>有逗号分开时，不带 0x、$ 或 h 的数是十进制数；十六进制请写成 0x4F、$4F 或 4Fh，或以空格分开。</source>
        <translation>With commas, numbers without 0x, $ or h are decimal; write hex as 0x4F, $4F or 4Fh, or separate with spaces.</translation>
    </message>
    <message>
        <source>十进制字节应在 0 到 255 之间。</source>
        <translation>A decimal byte must be 0 to 255.</translation>
    </message>
    <message>
        <source>连写的十六进制数字个数是奇数，分不成字节；请以空格分开各字节。</source>
        <translation>An odd number of joined hex digits does not split into bytes; separate the bytes with spaces.</translation>
    </message>
    <message>
        <source>引号外的反斜杠只能写 \xHH。</source>
        <translation>Outside quotes a backslash can only be \xHH.</translation>
    </message>
    <message>
        <source>数前后应以空格、逗号或点分开。</source>
        <translation>A number must be separated by spaces, commas or dots.</translation>
    </message>
    <message>
        <source>文字中不能有制表符或换行；请写成 \t、&lt;CR&gt;、&lt;LF&gt;。</source>
        <translation>No tabs or line breaks in text; write \t, &lt;CR&gt;, &lt;LF&gt;.</translation>
    </message>
    <message>
        <source>不是 ASCII 字符：代码中的文字只能是 ASCII 字符。</source>
        <translation>Not an ASCII character: text in a code can only be ASCII.</translation>
    </message>
    <message>
        <source>控制字符请写成 &lt;CR&gt;、\r、0D 这样的形式。</source>
        <translation>Write control characters as &lt;CR&gt;, \r or 0D.</translation>
    </message>
    <message>
        <source>第 %1 个字符“%2”：%3</source>
        <translation>character %1 &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>（无代码）</source>
        <translation>(no code)</translation>
    </message>
    <message>
        <source>%1/%2 字节</source>
        <translation>%1/%2 bytes</translation>
    </message>
    <message>
        <source>花括号没有闭合：缺少结尾的 }。</source>
        <translation>Unclosed brace: the closing } is missing.</translation>
    </message>
    <message>
        <source>未知的校验；可用的是 {sum}、{or}、{xor}（可带字节范围，如 {sum 2-6}、{sum 2-}）和 {crc-hitachi}。</source>
        <translation>Unknown checksum; the ones there are: {sum}, {or}, {xor} (with a range of bytes if needed, e.g. {sum 2-6}, {sum 2-}) and {crc-hitachi}.</translation>
    </message>
    <message>
        <source>{crc-hitachi} 不带字节范围：它总是算它后面的六个字节。</source>
        <translation>{crc-hitachi} takes no range of bytes: it always covers the six bytes after it.</translation>
    </message>
    <message>
        <source>字节范围应写成 N-M 或 N-（代码的字节从 1 数起），例如 {sum 2-6}、{sum 2-}。</source>
        <translation>A range of bytes is written N-M or N- (the bytes of the code counted from 1), e.g. {sum 2-6}, {sum 2-}.</translation>
    </message>
    <message>
        <source>这个校验前面没有字节可算。</source>
        <translation>There are no bytes before this checksum to compute it from.</translation>
    </message>
    <message>
        <source>字节范围应在这个校验之前，即第 1 到第 %1 个字节之间。</source>
        <translation>The range of bytes must lie before this checksum, within bytes 1 to %1.</translation>
    </message>
    <message>
        <source>字节范围的起点在终点之后。</source>
        <translation>The range of bytes starts after its end.</translation>
    </message>
    <message>
        <source>{crc-hitachi} 后面应有六个字节（BE EF 帧的命令数据），这里只有 %1 个。</source>
        <translation>{crc-hitachi} needs six bytes after it (the command data of a BE EF frame); there are only %1.</translation>
    </message>
    <message>
        <source>这个校验算到的字节中有另一个校验，而那个校验又算到这个校验：无法计算。</source>
        <translation>This checksum covers another checksum that covers this one: neither can be computed.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>标准输出</source>
        <translation>standard output</translation>
    </message>
    <message>
        <source>跳过了 %1 行不完整的记录。</source>
        <translation>Skipped %1 incomplete line(s).</translation>
    </message>
    <message>
        <source>选项 --lang 缺少值：应为 en 或 zh。</source>
        <translation>Option --lang needs a value: en or zh.</translation>
    </message>
    <message>
        <source>--lang 的值 %1 无效：应为 en 或 zh。</source>
        <translation>Invalid --lang value %1: use en or zh.</translation>
    </message>
    <message>
        <source>延迟关机时间 %1 无效：应为 M:SS，从 0:00 到 3:59。</source>
        <translation>Invalid delay %1: use M:SS, from 0:00 to 3:59.</translation>
    </message>
    <message>
        <source>--version 后面不能再有参数。</source>
        <translation>Nothing may follow --version.</translation>
    </message>
    <message>
        <source>--port 后面应是设备路径；只给 --port 时打开对话框，命令 write 的 --port 写在命令之后。</source>
        <translation>--port needs a device path; --port alone opens the dialog, the --port of write goes after the command.</translation>
    </message>
    <message>
        <source>未知选项 %1；命令是 %2（qarvex --help 说明用法）。</source>
        <translation>Unknown option %1; the commands are %2 (qarvex --help shows the usage).</translation>
    </message>
    <message>
        <source>未知命令 %1；命令是 %2（qarvex --help 说明用法）。</source>
        <translation>Unknown command %1; the commands are %2 (qarvex --help shows the usage).</translation>
    </message>
    <message>
        <source>用法：
  qarvex [--port 设备路径]...
      打开主对话框；每个 --port 把一个设备加入串口列表。
</source>
        <translation>Usage:
  qarvex [--port DEVICE]...
      opens the main dialog; each --port adds a device to the port list.
</translation>
    </message>
    <message>
        <source>  qarvex image --brand 品牌 --model 型号 [--delay M:SS]
      打印下载时将发送的配置数据（十六进制字节，以空格分开），什么也不发送。
</source>
        <translation>  qarvex image --brand BRAND --model MODEL [--delay M:SS]
      prints the configuration data a download would send (hex bytes, space separated);
      sends nothing.
</translation>
    </message>
    <message>
        <source>  qarvex write --brand 品牌 --model 型号 --port 设备路径
               [--protocol 1.0|2.0] [--link-baud 115200|9600] [--delay M:SS]
      打开串口，把型号的代码写入一体机，与对话框中的“写入一体机”相同。
      进度显示在标准错误上，结果显示在标准输出上；Ctrl-C 取消传输。
</source>
        <translation>  qarvex write --brand BRAND --model MODEL --port DEVICE
               [--protocol 1.0|2.0] [--link-baud 115200|9600] [--delay M:SS]
      opens the port and writes the model&apos;s codes to the unit, as &quot;Write to unit&quot; in the
      dialog does. Progress goes to stderr, the outcome to stdout; Ctrl-C cancels.
</translation>
    </message>
    <message>
        <source> 或 </source>
        <translation> or </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>当前文件夹中没有代码库 232Code。请在包含 232Code 的文件夹中运行 qarvex，或在空文件夹中运行 qarvex samples --add，从安装的示例（%1）建立一个。</source>
        <translation>There is no code library 232Code in the current folder. Run qarvex in a folder that holds 232Code, or start one from the installed samples (%1) with qarvex samples --add in an empty folder.</translation>
    </message>
    <message>
        <source>代码库中没有品牌 %1（qarvex list 列出品牌）。</source>
        <translation>The code library has no brand %1 (qarvex list lists the brands).</translation>
    </message>
    <message>
        <source>品牌 %1 中没有型号 %2（qarvex list %3 列出型号）。</source>
        <translation>Brand %1 has no model %2 (qarvex list %3 lists the models).</translation>
    </message>
    <message>
        <source>代码无法读懂：%1</source>
        <translation>Cannot read the code: %1</translation>
    </message>
    <message>
        <source>没有数据</source>
        <translation>no data</translation>
    </message>
    <message>
        <source>%1 字节，CRC-32 %2</source>
        <translation>%1 bytes, CRC-32 %2</translation>
    </message>
    <message>
        <source>品牌名称是空的。</source>
        <translation>The brand name is empty.</translation>
    </message>
    <message>
        <source>型号名称是空的。</source>
        <translation>The model name is empty.</translation>
    </message>
    <message>
        <source>品牌应是代码库中的名称，不能是路径：%1</source>
        <translation>The brand must be a name in the code library, not a path: %1</translation>
    </message>
    <message>
        <source>型号应是代码库中的名称，不能是路径：%1</source>
        <translation>The model must be a name in the code library, not a path: %1</translation>
    </message>
    <message>
        <source>--port 的设备路径是空的。</source>
        <translation>The device path of --port is empty.</translation>
    </message>
    <message>
        <source>协议版本 %1 无效：应为 1.0 或 2.0。</source>
        <translation>Invalid protocol version %1: use 1.0 or 2.0.</translation>
    </message>
    <message>
        <source>连接速率 %1 无效：应为 115200 或 9600。</source>
        <translation>Invalid link rate %1: use 115200 or 9600.</translation>
    </message>
    <message>
        <source>--last 的值 %1 无效：应为正整数。</source>
        <translation>Invalid --last value %1: use a positive whole number.</translation>
    </message>
    <message>
        <source>%1 没有选项 %2；用法：qarvex %1 [品牌]。</source>
        <translation>%1 has no option %2; usage: qarvex %1 [BRAND].</translation>
    </message>
    <message>
        <source>%1 只接受一个品牌，多余的参数：%2。</source>
        <translation>%1 takes one brand only; extra argument: %2.</translation>
    </message>
    <message>
        <source>%1 只接受一个代码，多余的参数：%2（代码中有空格时请加引号）。</source>
        <translation>%1 takes one code only; extra argument: %2 (quote a code that holds spaces).</translation>
    </message>
    <message>
        <source>%1 没有选项 %2（qarvex --help 说明用法）。</source>
        <translation>%1 has no option %2 (qarvex --help shows the usage).</translation>
    </message>
    <message>
        <source>选项 %1 不带值。</source>
        <translation>Option %1 takes no value.</translation>
    </message>
    <message>
        <source>选项 %1 缺少值。</source>
        <translation>Option %1 needs a value.</translation>
    </message>
    <message>
        <source>选项 %1 给了两次。</source>
        <translation>Option %1 was given twice.</translation>
    </message>
    <message>
        <source>%1 需要一个代码（qarvex --help 说明用法）。</source>
        <translation>%1 needs a code (qarvex --help shows the usage).</translation>
    </message>
    <message>
        <source>%1 需要选项 %2 %3（qarvex --help 说明用法）。</source>
        <translation>%1 needs the option %2 %3 (qarvex --help shows the usage).</translation>
    </message>
    <message>
        <source>品牌</source>
        <translation>BRAND</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>MODEL</translation>
    </message>
    <message>
        <source>设备路径</source>
        <translation>DEVICE</translation>
    </message>
    <message>
        <source>正在取消…（再按 Ctrl-C 立即退出）</source>
        <translation>Cancelling... (press Ctrl-C again to quit at once)</translation>
    </message>
    <message>
        <source>已打开串口 %1，速率 %2</source>
        <translation>Port %1 open at %2 baud</translation>
    </message>
    <message>
        <source>  qarvex --help | --version

--lang en 或 --lang zh（写在命令之前或之后）让界面和命令说英文或中文；不给时，系统语言是英文
则用英文，否则用中文。

命令不打开窗口，也不需要显示器；list、image、write、export、import、find、check、samples
和给出型号的 try 使用当前文件夹中的代码库 232Code（samples --add 也在空文件夹中建立一个）。
默认值与对话框启动时相同：协议 V2.0，连接速率 9600（--protocol 1.0 时为 115200），
投影机延迟关机时间 1:00（0:00 到 3:59）。

退出状态：0 数据正确传输完成（list、image、hex 完成；try 收到回复）；
1 传输以其他结果结束（try 没有回复）；
2 传输前被拒绝（选项错误、品牌或型号不存在、型号文件的值有误、串口无法打开、hex 的代码无法读懂）。
</source>
        <translation>  qarvex --help | --version

--lang en or --lang zh (before or after the command) makes the dialog and the commands speak
English or Chinese; without it, English when the system language is English, else Chinese.

Commands open no window and need no display; list, image, write, export, import, find, check,
samples and try with a model use the code library 232Code in the current folder (samples --add
also starts one in an empty folder). The defaults are the dialog&apos;s start state: protocol V2.0,
link rate 9600 (115200 with --protocol 1.0), delayed power-off 1:00 (0:00 to 3:59).

Exit status: 0 transfer completed (list, image, hex done; try got a reply); 1 the transfer ended
otherwise (try got no reply); 2 refused before the transfer (bad option, unknown brand or model,
bad value in the model file, port cannot be opened, hex code cannot be read).
</translation>
    </message>
    <message>
        <source>  qarvex try --brand 品牌 --model 型号 --command on|off|vga|hdmi --port 设备路径 [--wait MS]
  qarvex try [--brand 品牌 --model 型号] --bytes 代码 [--baud N] [--parity 0..4] --port 设备路径
      以型号的波特率和校验方式（8 位数据，1 位停止）向投影机发送一条代码，显示发送的字节和
      投影机的回复（十六进制与文字两种形式），与“投影机测试”窗口相同。--bytes 的写法与 hex 相同；
      --baud、--parity（none、odd、even、mark、space 亦可）默认取型号的值，没有型号时必须给出。
      --wait 是等待回复的时间（默认 2000 毫秒）。有回复时退出状态为 0，没有回复为 1。
</source>
        <translation>  qarvex try --brand BRAND --model MODEL --command on|off|vga|hdmi --port DEVICE [--wait MS]
  qarvex try [--brand BRAND --model MODEL] --bytes CODE [--baud N] [--parity 0..4] --port DEVICE
      sends one code to the projector at the model&apos;s baud and parity (8 data bits, 1 stop bit)
      and shows the bytes sent and the projector&apos;s reply (hex and text), as the &quot;Projector test&quot;
      window does. --bytes is written as for hex; --baud and --parity (or none, odd, even, mark,
      space) default to the model&apos;s values and are needed without a model. --wait is how long to
      wait for the reply (default 2000 ms). Exit status 0 with a reply, 1 without.
</translation>
    </message>
    <message>
        <source>  qarvex export 文件.csv [--brand 品牌]
      把代码库（或一个品牌）导出为 CSV（UTF-8，带 BOM）：每个型号一行，品牌、型号、波特率、校验、
      开机、关机、VGA、HDMI 代码。没有通过检查的型号不导出，每个在标准错误上说明一行；
      退出状态：0 全部导出，1 有型号没有导出（其余的已写入），2 什么也没有写入。
      文件为 - 时写到标准输出；符号链接、文件夹、管道或设备不会被写入或替换。
</source>
        <translation>  qarvex export FILE.csv [--brand BRAND]
      exports the code library (or one brand) as CSV (UTF-8 with BOM): one row per model with
      brand, model, baud, parity and the power on, power off, VGA and HDMI codes. A model that
      fails the check is left out, with one line on stderr; exit status: 0 all exported, 1 some
      models left out (the rest written), 2 nothing written. FILE - writes to standard output;
      a symbolic link, folder, pipe or device is never written or replaced.
</translation>
    </message>
    <message>
        <source>  qarvex import 文件.csv [--dry-run] [--replace] [--skip-bad] [--encoding utf-8|gbk]
      把 CSV 中的型号导入代码库，型号文件与“增加”对话框做的相同。写入前检查每一行；
      有一行被拒绝就什么也不写入，--skip-bad 只写入正确的行。内容不同的已有型号只在 --replace
      时替换。--dry-run 只报告，不写入。文件编码自动识别（有效的 UTF-8 或 GBK）。
      每行报告一行：新增、与现有相同、将替换/已替换、拒绝（原因），最后是合计。
      退出状态：0 要求的都已完成；1 有型号写入失败；2 整个文件或有行被拒绝，什么也没有写入
      （--skip-bad 时，只有整个文件被拒绝才是 2）。
</source>
        <translation>  qarvex import FILE.csv [--dry-run] [--replace] [--skip-bad] [--encoding utf-8|gbk]
      imports the models of a CSV file into the code library, as model files like the &quot;Add&quot;
      dialog makes. Every row is checked first; one refused row and nothing is written, unless
      --skip-bad writes the good rows. A model already there with other values is replaced only
      with --replace. --dry-run only reports. The encoding is detected (valid UTF-8 or GBK).
      One report line per row: new, same as present, will replace/replaced, refused (why), then
      the totals. Exit status: 0 all done; 1 some models could not be written; 2 the file or a
      row refused, nothing written (with --skip-bad, 2 only when the whole file is refused).
</translation>
    </message>
    <message>
        <source>--command 的值 %1 无效：应为 on、off、vga 或 hdmi。</source>
        <translation>Invalid --command value %1: use on, off, vga or hdmi.</translation>
    </message>
    <message>
        <source>--bytes 的代码是空的。</source>
        <translation>The --bytes code is empty.</translation>
    </message>
    <message>
        <source>--baud 的值 %1 无效：%2</source>
        <translation>Invalid --baud value %1: %2</translation>
    </message>
    <message>
        <source>--parity 的值 %1 无效：应为 0 到 4，或 none、odd、even、mark、space。</source>
        <translation>Invalid --parity value %1: use 0 to 4, or none, odd, even, mark, space.</translation>
    </message>
    <message>
        <source>--wait 的值 %1 无效：应为 1 到 %2 毫秒。</source>
        <translation>Invalid --wait value %1: use 1 to %2 ms.</translation>
    </message>
    <message>
        <source>编码 %1 无效：应为 utf-8 或 gbk。</source>
        <translation>Invalid encoding %1: use utf-8 or gbk.</translation>
    </message>
    <message>
        <source>%1 只接受一个文件，多余的参数：%2。</source>
        <translation>%1 takes one file; extra argument: %2.</translation>
    </message>
    <message>
        <source>%1 需要一个 CSV 文件（qarvex --help 说明用法）。</source>
        <translation>%1 needs a CSV file (qarvex --help shows the usage).</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>CODE</translation>
    </message>
    <message>
        <source>没有导出：%1</source>
        <translation>Not exported: %1</translation>
    </message>
    <message>
        <source>没有导入 %1：%2</source>
        <translation>%1 not imported: %2</translation>
    </message>
    <message>
        <source>开机</source>
        <translation>power on</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>power off</translation>
    </message>
    <message>
        <source>try 只接受 --command 或 --bytes 之一。</source>
        <translation>try takes --command or --bytes, not both.</translation>
    </message>
    <message>
        <source>try 需要 --command on|off|vga|hdmi 或 --bytes 代码（qarvex --help 说明用法）。</source>
        <translation>try needs --command on|off|vga|hdmi or --bytes CODE (qarvex --help shows the usage).</translation>
    </message>
    <message>
        <source>try 给了 --brand，还需要 --model 型号。</source>
        <translation>try has --brand; it also needs --model MODEL.</translation>
    </message>
    <message>
        <source>try 给了 --model，还需要 --brand 品牌。</source>
        <translation>try has --model; it also needs --brand BRAND.</translation>
    </message>
    <message>
        <source>--command 取型号的代码，需要 --brand 品牌 和 --model 型号。</source>
        <translation>--command sends a code of the model: it needs --brand BRAND and --model MODEL.</translation>
    </message>
    <message>
        <source>没有型号时，try 需要 --baud N 和 --parity 0..4。</source>
        <translation>Without a model, try needs --baud N and --parity 0..4.</translation>
    </message>
    <message>
        <source>型号 %1 没有%2代码。</source>
        <translation>Model %1 has no %2 code.</translation>
    </message>
    <message>
        <source>已打开串口 %1，波特率 %2，校验 %3，8 位数据，1 位停止</source>
        <translation>Port %1 open, baud %2, parity %3, 8 data bits, 1 stop bit</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>  qarvex hex [--show] [--] 代码
      把手册中写法的代码（02 50 4F、0x02,0x50、7Eh、&quot;PWR ON\r&quot;、PWR ON&lt;CR&gt;、2,80,79 等）
      打印为型号文件中的十六进制形式；--show 在第二行打印其文字形式（控制字符以 &lt;CR&gt; 等名称显示）。
      校验由工具算出：{sum}、{or}、{xor} 是前面各字节的和（低字节）、或、异或，
      {sum 3-8} 只算第 3 到第 8 个字节，{sum 2-} 从第 2 个算到校验之前；
      {crc-hitachi} 是 BE EF 帧的 CRC，算其后六个字节。例：02 03 00 00 02 01 A1 {sum}。
      代码无法读懂时退出状态为 2，并指出第几个字符。
</source>
        <translation>  qarvex hex [--show] [--] CODE
      prints a code as manuals write it (02 50 4F, 0x02,0x50, 7Eh, &quot;PWR ON\r&quot;, PWR ON&lt;CR&gt;,
      2,80,79 ...) in the model file&apos;s hex form; --show prints it as text on a second line
      (control bytes as &lt;CR&gt; ...). Checksums are computed: {sum}, {or}, {xor} are the sum (its
      low byte), OR and XOR of the bytes before them, {sum 3-8} of bytes 3 to 8 only, {sum 2-} of
      byte 2 up to the checksum; {crc-hitachi} is the CRC of a BE EF frame, over the six bytes after
      it. E.g. 02 03 00 00 02 01 A1 {sum}. A code that cannot be read exits with status 2 and names
      the character.
</translation>
    </message>
    <message>
        <source>  qarvex check [--brand 品牌]
      检查整个代码库（或一个品牌），每个问题一行：没有通过检查的型号、看起来一样的名称、
      旧版程序会读错的型号文件、中断的保存留下的临时文件；四个代码相同的型号只是提示。
      退出状态：0 没有问题，1 有问题。
</source>
        <translation>  qarvex check [--brand BRAND]
      checks the whole code library (or one brand), a line per finding: models that fail
      the check, names that look alike, model files the older program reads otherwise,
      staging files of saves cut short; models with the same four codes are a note only.
      Exit status: 0 no findings, 1 findings.
</translation>
    </message>
    <message>
        <source>  qarvex samples --add
      把安装的示例中代码库还没有的型号加入代码库，已有的型号不改动，并列出加入了什么。
</source>
        <translation>  qarvex samples --add
      adds the installed samples the code library lacks, never changing a model it has,
      and lists what it added.
</translation>
    </message>
    <message>
        <source>没有找到安装的示例代码库（%1）。</source>
        <translation>The installed sample library was not found (%1).</translation>
    </message>
    <message>
        <source>%1 需要一段要查找的文字（qarvex --help 说明用法）。</source>
        <translation>%1 needs a text to look for (qarvex --help shows the usage).</translation>
    </message>
    <message>
        <source>%1 只接受一段文字，多余的参数：%2（文字中有空格时请加引号）。</source>
        <translation>%1 takes one text only; extra argument: %2 (quote a text that holds spaces).</translation>
    </message>
    <message>
        <source>  qarvex log [--last N] [--team]
      显示下载记录（工作目录下的 logs/downloads.csv）中最近 N 次下载（默认 10 次）：
      时间、品牌、型号、串口、结果、数据长度与 CRC-32、用时。还没有记录时退出状态为 2。
      --team 读团队代码库中每台电脑的记录（logs/downloads-*.csv），按时间顺序。
</source>
        <translation>  qarvex log [--last N] [--team]
      shows the last N downloads (10 by default) of the download log, logs/downloads.csv in
      the working folder: time, brand, model, port, outcome, data length and CRC-32,
      duration. Exits with status 2 when there is no log yet. --team reads the log of
      every machine of the team library (logs/downloads-*.csv), in time order.
</translation>
    </message>
    <message>
        <source>  qarvex team init [--remote 网址] [--with-logs]
  qarvex team clone 网址 [文件夹]
      init 把当前文件夹（放 232Code 和 Config 的）变成团队代码库（git 仓库），
      提交现有的一切，GBK 名称改为 UTF-8（逐个说明）；--with-logs 把下载记录也放进去。
      clone 把团队的代码库取到一个新文件夹。需要 git。
</source>
        <translation>  qarvex team init [--remote URL] [--with-logs]
  qarvex team clone URL [FOLDER]
      init makes the current folder (the one holding 232Code and Config) a team library
      (a git repository) and commits all there is, GBK names renamed to UTF-8 (each one
      said); --with-logs keeps the download logs in it too. clone fetches the team&apos;s
      library into a new folder. Needs git.
</translation>
    </message>
    <message>
        <source>  qarvex sync
      与团队的远程仓库同步：取来、合并、发出，并报告收到和发出了什么。两边都改了的型号
      两个版本都保留：对方的在原名下，本机的另存为“型号（电脑名 日期）”。
      退出状态：0 已同步；1 连不上远程仓库（本机的修改都在，下次发出）；2 被拒绝。
</source>
        <translation>  qarvex sync
      syncs with the team&apos;s remote repository: fetches, merges, pushes, and reports what
      came in and what went out. A model changed on both sides keeps both versions: the
      remote&apos;s under its name, this machine&apos;s as &quot;MODEL (machine date)&quot;. Exit status: 0
      synced; 1 the remote cannot be reached (local changes kept, sent next time); 2 refused.
</translation>
    </message>
    <message>
        <source>  qarvex history [--brand 品牌 [--model 型号]]
      列出改过团队代码库（或一个品牌、一个型号）的提交：版本、时间、作者、说明。
</source>
        <translation>  qarvex history [--brand BRAND [--model MODEL]]
      lists the commits that changed the team library (or a brand, or a model): revision,
      time, author, message.
</translation>
    </message>
    <message>
        <source>  qarvex restore --brand 品牌 --model 型号 --to 版本
      把型号恢复为 history 列出的某个版本，作为一个新的提交。
</source>
        <translation>  qarvex restore --brand BRAND --model MODEL --to REVISION
      brings the model back as it was in a revision that history lists, as a new commit.
</translation>
    </message>
    <message>
        <source>团队代码库中还没有下载记录（logs/downloads-*.csv）。</source>
        <translation>The team library holds no download logs yet (logs/downloads-*.csv).</translation>
    </message>
    <message>
        <source>--to 的版本 %1 无效。</source>
        <translation>The revision %1 of --to is not valid.</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>REVISION</translation>
    </message>
    <message>
        <source>用法：qarvex team init [--remote 网址] [--with-logs] 或 qarvex team clone 网址 [文件夹]。</source>
        <translation>Usage: qarvex team init [--remote URL] [--with-logs] or qarvex team clone URL [FOLDER].</translation>
    </message>
    <message>
        <source>team init 不接受 %1。</source>
        <translation>team init does not take %1. </translation>
    </message>
    <message>
        <source>--remote 的网址是空的。</source>
        <translation>The URL of --remote is empty.</translation>
    </message>
    <message>
        <source>请给出克隆到的文件夹。</source>
        <translation>Give the folder to clone into.</translation>
    </message>
    <message>
        <source>已把团队代码库克隆到 %1。</source>
        <translation>Cloned the team library into %1.</translation>
    </message>
    <message>
        <source>改名：%1 → %2</source>
        <translation>Renamed: %1 -&gt; %2</translation>
    </message>
    <message>
        <source>当前文件夹现在是团队代码库；用 qarvex sync 与团队同步。</source>
        <translation>The current folder is a team library now; qarvex sync syncs it with the team.</translation>
    </message>
    <message>
        <source>history 的 --model 需要 --brand。</source>
        <translation>--model of history needs --brand.</translation>
    </message>
    <message>
        <source>恢复 %1 %2 为版本 %3</source>
        <translation>Restore %1 %2 to revision %3</translation>
    </message>
    <message>
        <source>  qarvex list [品牌]
      列出代码库中的品牌，或某个品牌的型号，每行一个，顺序与对话框相同。
      有文件夹、文件无法读取时照样列出，退出状态为 1。
</source>
        <translation>  qarvex list [BRAND]
      lists the brands of the code library, or the models of a brand, one per line,
      in the dialog&apos;s order. A folder or file that cannot be read is listed all the same,
      and the exit status is 1.
</translation>
    </message>
    <message>
        <source>  qarvex find 文字
      列出名称或 Models=（适用型号）中含有这段文字的型号，每行一个“品牌/型号”；
      不分大小写，不计空格。退出状态：0 找到，1 没有找到或有文件夹、文件无法读取。
</source>
        <translation>  qarvex find TEXT
      lists the models whose name or Models= holds the text, one &quot;brand/model&quot; a line;
      case and blanks are ignored. Exit status: 0 found, 1 none found or a folder or file
      could not be read.
</translation>
    </message>
</context>
<context>
    <name>CsvText</name>
    <message>
        <source>第 %1 行：引号中的字段没有结束（缺少后引号）。</source>
        <translation>Row %1: a quoted field does not end (closing quote missing).</translation>
    </message>
    <message>
        <source>第 %1 行：后引号之后应是逗号或行尾。</source>
        <translation>Row %1: a closing quote must be followed by a comma or the end of the line.</translation>
    </message>
    <message>
        <source>文件不是有效的 UTF-8 文本（GBK 文件请用 --encoding gbk，或不给 --encoding）。</source>
        <translation>The file is not valid UTF-8 text (for a GBK file use --encoding gbk, or no --encoding).</translation>
    </message>
    <message>
        <source>文件不是有效的 GBK 文本。</source>
        <translation>The file is not valid GBK text.</translation>
    </message>
    <message>
        <source>文件既不是有效的 UTF-8 文本，也不是有效的 GBK 文本。</source>
        <translation>The file is neither valid UTF-8 nor valid GBK text.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 等</source>
        <translation>%1 and more</translation>
    </message>
    <message>
        <source>文件混用了两种编码：第 %1 行是 UTF-8 文本，第 %2 行只能读作 GBK。请把文件存成一种编码，或用 --encoding utf-8|gbk 指定。</source>
        <translation>The file mixes two encodings: row %1 is UTF-8 text, row %2 reads only as GBK. Save the file in one encoding, or choose one with --encoding utf-8|gbk.</translation>
    </message>
</context>
<context>
    <name>DialogChrome</name>
    <message>
        <source>关于 Qarvex(&amp;A)...</source>
        <translation>&amp;About Qarvex...</translation>
    </message>
    <message>
        <source>投影机测试(&amp;T)...</source>
        <translation>Projector &amp;test...</translation>
    </message>
    <message>
        <source>重新计数(&amp;R)</source>
        <translation>&amp;Reset count</translation>
    </message>
    <message>
        <source>导出代码库…</source>
        <translation>Export code library...</translation>
    </message>
    <message>
        <source>导入代码库…</source>
        <translation>Import code library...</translation>
    </message>
    <message>
        <source>查找型号…</source>
        <translation>Find model...</translation>
    </message>
    <message>
        <source>检查代码库…</source>
        <translation>Check code library...</translation>
    </message>
    <message>
        <source>添加新示例…</source>
        <translation>Add new samples...</translation>
    </message>
</context>
<context>
    <name>DialogTemplate</name>
    <message>
        <source>写入一体机</source>
        <translation>Write to unit</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>延迟关机时间（分）</source>
        <translation>Delayed power-off (min)</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>品牌</source>
        <translation>Brand</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>投影机</source>
        <translation>Projector</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud</translation>
    </message>
    <message>
        <source>奇偶</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>延迟关机时间（秒）</source>
        <translation>Delayed power-off (sec)</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>sec</translation>
    </message>
    <message>
        <source>增加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>投影机延迟关机时间</source>
        <translation>Delayed power-off</translation>
    </message>
    <message>
        <source>开机</source>
        <translation>Power on</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Power off</translation>
    </message>
    <message>
        <source>链路波特率</source>
        <translation>Link rate</translation>
    </message>
    <message>
        <source>打开串口</source>
        <translation>Open port</translation>
    </message>
    <message>
        <source>VGA的字节</source>
        <translation>VGA bytes</translation>
    </message>
    <message>
        <source>HDMI的字节</source>
        <translation>HDMI bytes</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>开机命令</source>
        <translation>Power on command</translation>
    </message>
    <message>
        <source>关机命令</source>
        <translation>Power off command</translation>
    </message>
    <message>
        <source>VGA命令</source>
        <translation>VGA command</translation>
    </message>
    <message>
        <source>HDMI命令</source>
        <translation>HDMI command</translation>
    </message>
    <message>
        <source>其他字节</source>
        <translation>Other bytes</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>等待应答（毫秒）</source>
        <translation>Reply wait (ms)</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>通信记录</source>
        <translation>Line log</translation>
    </message>
    <message>
        <source>开机（十六进制或文字，如 &quot;PWR ON&quot; 0D）</source>
        <translation>Power on (hex or text, e.g. &quot;PWR ON&quot; 0D)</translation>
    </message>
    <message>
        <source>开机的字节</source>
        <translation>Power on bytes</translation>
    </message>
    <message>
        <source>关机（十六进制或文字，如 PWR OFF&lt;CR&gt;）</source>
        <translation>Power off (hex or text, e.g. PWR OFF&lt;CR&gt;)</translation>
    </message>
    <message>
        <source>关机的字节</source>
        <translation>Power off bytes</translation>
    </message>
    <message>
        <source>VGA（十六进制或文字，如 02 56 47 41 03）</source>
        <translation>VGA (hex or text, e.g. 02 56 47 41 03)</translation>
    </message>
    <message>
        <source>HDMI（十六进制或文字，如 &lt;STX&gt;HDMI&lt;ETX&gt;）</source>
        <translation>HDMI (hex or text, e.g. &lt;STX&gt;HDMI&lt;ETX&gt;)</translation>
    </message>
</context>
<context>
    <name>Download</name>
    <message>
        <source>等待一体机应答：第 %1 次，共 %2 次</source>
        <translation>Waiting for the unit: try %1 of %2</translation>
    </message>
    <message>
        <source>发送数据块：第 %1 块，共 %2 块</source>
        <translation>Sending block %1 of %2</translation>
    </message>
    <message>
        <source>结束传输：第 %1 次，共 %2 次</source>
        <translation>Ending the transfer: try %1 of %2</translation>
    </message>
    <message>
        <source>已发送准备命令，等待 %1 毫秒…</source>
        <translation>Prepare command sent, waiting %1 ms...</translation>
    </message>
</context>
<context>
    <name>DownloadPanel</name>
    <message>
        <source>写入一体机</source>
        <translation>Write to unit</translation>
    </message>
    <message>
        <source>取消写入</source>
        <translation>Cancel write</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>Cancelling...</translation>
    </message>
    <message>
        <source>（按“取消写入”停止）</source>
        <translation> (press &quot;Cancel write&quot; to stop)</translation>
    </message>
    <message>
        <source>还没有选择型号。
现在写入，一体机中保存的投影机命令（开机、关机、VGA、HDMI）会被清空。
仍要写入吗？</source>
        <translation>No model is chosen.
Writing now clears the projector commands kept in the unit (power on, power off, VGA, HDMI).
Write anyway?</translation>
    </message>
    <message>
        <source>
没有向一体机发送任何数据。</source>
        <translation>
Nothing was sent to the unit.</translation>
    </message>
    <message>
        <source>投影机延迟关机时间的“%1”不是列表中的值：%2。请从列表中选择。</source>
        <translation>The delayed power-off &quot;%1&quot; is not a value of the list: %2. Choose one from the list.</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>sec</translation>
    </message>
    <message>
        <source>要取消正在进行的写入吗？</source>
        <translation>Cancel the download that is running?</translation>
    </message>
    <message>
        <source>要重新计数吗？
%1，这个计数和上一台的结果会被清除。</source>
        <translation>Start the count again?
%1: this count and the last unit&apos;s result are cleared.</translation>
    </message>
</context>
<context>
    <name>DownloadRecord</name>
    <message>
        <source>下载记录无法写入 %1：%2</source>
        <translation>The download log %1 cannot be written: %2</translation>
    </message>
    <message>
        <source>还没有下载记录（%1 不存在）。</source>
        <translation>No downloads logged yet (%1 does not exist).</translation>
    </message>
    <message>
        <source>下载记录无法读取 %1：%2</source>
        <translation>The download log %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>下载记录无法读取 %1。</source>
        <translation>The download log %1 cannot be read.</translation>
    </message>
    <message>
        <source>这是一个符号链接，下载记录只写入普通文件</source>
        <translation>it is a symbolic link; the log is only written to a regular file</translation>
    </message>
    <message>
        <source>这不是普通文件（而是文件夹、管道或设备），下载记录只写入普通文件</source>
        <translation>it is no regular file (but a folder, pipe or device); the log is only written to a regular file</translation>
    </message>
    <message>
        <source>这是一个符号链接，下载记录只读取普通文件</source>
        <translation>it is a symbolic link; the log is only read from a regular file</translation>
    </message>
    <message>
        <source>这不是普通文件（而是文件夹、管道或设备），下载记录只读取普通文件</source>
        <translation>it is no regular file (but a folder, pipe or device); the log is only read from a regular file</translation>
    </message>
</context>
<context>
    <name>FindModelDialog</name>
    <message>
        <source>查找型号</source>
        <translation>Find model</translation>
    </message>
    <message>
        <source>型号（名称或适用型号）：</source>
        <translation>Model (name or models served):</translation>
    </message>
    <message>
        <source>找到的型号</source>
        <translation>Models found</translation>
    </message>
</context>
<context>
    <name>HandlerGuard</name>
    <message>
        <source>发生了未知错误。</source>
        <translation>An unknown error occurred.</translation>
    </message>
</context>
<context>
    <name>LibraryChanges</name>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud</translation>
    </message>
    <message>
        <source>奇偶</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>修改 %1</source>
        <translation>Changed %1</translation>
    </message>
    <message>
        <source>修改 %1：%2</source>
        <translation>Changed %1: %2</translation>
    </message>
    <message>
        <source>增加 %1 %2</source>
        <translation>Added %1 %2</translation>
    </message>
    <message>
        <source>复制 %1 %2 为 %3 %4</source>
        <translation>Copied %1 %2 as %3 %4</translation>
    </message>
    <message>
        <source>删除品牌 %1</source>
        <translation>Deleted brand %1</translation>
    </message>
    <message>
        <source>删除型号 %1 %2</source>
        <translation>Deleted model %1 %2</translation>
    </message>
</context>
<context>
    <name>LibraryCheck</name>
    <message>
        <source>品牌“%1”型号“%2”</source>
        <translation>brand &quot;%1&quot; model &quot;%2&quot;</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>问题：%1</source>
        <translation>Finding: %1</translation>
    </message>
    <message>
        <source>提示：%1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <source>（没有）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>%1 旧版程序读作%2，本程序读作%3</source>
        <translation>%1 the older program reads %2, this one %3</translation>
    </message>
    <message>
        <source>其中不能有控制字符（如换行符）。</source>
        <translation>It cannot hold control characters (such as a line break).</translation>
    </message>
    <message>
        <source>其中不能有“%1”：旧版程序会把它当作这个键读取。</source>
        <translation>It cannot hold &quot;%1&quot;: the older program would read it as that key.</translation>
    </message>
    <message>
        <source>品牌%1看起来一样，只是空格、大小写、看不见的字符或 Unicode 的写法不同。</source>
        <translation>Brands %1 look the same: they differ only in blanks, case, invisible characters or Unicode form.</translation>
    </message>
    <message>
        <source>%1 是一次中断的保存留下的临时文件，可以删除。</source>
        <translation>%1 is the staging file of a save cut short; it can be deleted.</translation>
    </message>
    <message>
        <source>品牌“%1”的型号%2看起来一样，只是空格、大小写、看不见的字符或 Unicode 的写法不同。</source>
        <translation>Models %2 of brand &quot;%1&quot; look the same: they differ only in blanks, case, invisible characters or Unicode form.</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>%1：旧版程序会读出不同的值（%2）。</source>
        <translation>%1: the older program reads other values (%2).</translation>
    </message>
    <message>
        <source>型号%1的四个代码相同。</source>
        <translation>Models %1 have the same four codes.</translation>
    </message>
    <message>
        <source>检查了 %1 个品牌、%2 个型号：%3 个问题，%4 条提示。</source>
        <translation>Checked %1 brands, %2 models: %3 findings, %4 notes.</translation>
    </message>
    <message>
        <source>代码库文件夹 %1 无法完整读取：%2</source>
        <translation>The library folder %1 cannot be read in full: %2</translation>
    </message>
    <message>
        <source>品牌“%1”的名称不能用：%2</source>
        <translation>The name of brand &quot;%1&quot; cannot be used: %2</translation>
    </message>
    <message>
        <source>%1：名称不能用：%2</source>
        <translation>%1: the name cannot be used: %2</translation>
    </message>
</context>
<context>
    <name>LibraryFiles</name>
    <message>
        <source>品牌名称</source>
        <translation>The brand name</translation>
    </message>
    <message>
        <source>型号名称</source>
        <translation>The model name</translation>
    </message>
    <message>
        <source>%1不能为空。</source>
        <translation>%1 must not be empty.</translation>
    </message>
    <message>
        <source>%1不能是“%2”。</source>
        <translation>%1 cannot be &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>%1不能包含“%2”。</source>
        <translation>%1 cannot contain &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>%1不能包含控制字符（如制表符或换行符）。</source>
        <translation>%1 cannot contain control characters (such as tabs or line breaks).</translation>
    </message>
    <message>
        <source>%1不能包含“%2”：文件名不能包含 \ / : * ? &quot; &lt; &gt; | 这些字符。</source>
        <translation>%1 cannot contain &quot;%2&quot;: file names cannot contain \ / : * ? &quot; &lt; &gt; |.</translation>
    </message>
    <message>
        <source>%1不能以空格或“.”结尾。</source>
        <translation>%1 cannot end with a space or &quot;.&quot;.</translation>
    </message>
    <message>
        <source>%1不能是“%2”：这是 Windows 的设备名，不能用作文件名。</source>
        <translation>%1 cannot be &quot;%2&quot;: it is a Windows device name and cannot be a file name.</translation>
    </message>
    <message>
        <source>%1不能以“.”开头：这样的文件夹是隐藏的，品牌列表不会显示它。</source>
        <translation>%1 cannot start with &quot;.&quot;: such a folder is hidden and the brand list would not show it.</translation>
    </message>
    <message>
        <source>%1不能包含“%2”：型号列表会去掉它，以后就找不到这个文件了。</source>
        <translation>%1 cannot contain &quot;%2&quot;: the model list drops it, so the file could not be found again.</translation>
    </message>
    <message>
        <source>没有找到 %1。</source>
        <translation>%1 was not found.</translation>
    </message>
    <message>
        <source>没有访问 %1 的权限。</source>
        <translation>No permission to access %1.</translation>
    </message>
    <message>
        <source>磁盘空间不足，无法写入 %1。</source>
        <translation>Not enough disk space to write %1.</translation>
    </message>
    <message>
        <source>%1 太大，无法写入。</source>
        <translation>%1 is too large to write.</translation>
    </message>
    <message>
        <source>%1 是一个文件夹。</source>
        <translation>%1 is a folder.</translation>
    </message>
    <message>
        <source>路径 %1 中有一部分不是文件夹。</source>
        <translation>Part of the path %1 is not a folder.</translation>
    </message>
    <message>
        <source>%1 的名称太长。</source>
        <translation>The name of %1 is too long.</translation>
    </message>
    <message>
        <source>%1 所在的磁盘是只读的。</source>
        <translation>The disk of %1 is read-only.</translation>
    </message>
    <message>
        <source>%1 已经存在。</source>
        <translation>%1 already exists.</translation>
    </message>
    <message>
        <source>文件夹 %1 不是空的。</source>
        <translation>The folder %1 is not empty.</translation>
    </message>
    <message>
        <source>%1 正在被使用。</source>
        <translation>%1 is in use.</translation>
    </message>
    <message>
        <source>读写 %1 时发生输入/输出错误。</source>
        <translation>Input/output error reading or writing %1.</translation>
    </message>
    <message>
        <source>访问 %1 时出错：%2。</source>
        <translation>Error accessing %1: %2.</translation>
    </message>
    <message>
        <source>没有找到文件夹 %1。</source>
        <translation>The folder %1 was not found.</translation>
    </message>
    <message>
        <source>原有的文件保持不变。</source>
        <translation>The existing file is unchanged.</translation>
    </message>
    <message>
        <source>没有留下写了一半的文件。</source>
        <translation>No half-written file was left.</translation>
    </message>
    <message>
        <source>写入文件：%1 失败：%2
%3</source>
        <translation>Writing the file %1 failed: %2
%3</translation>
    </message>
    <message>
        <source>读取文件：%1 失败：%2</source>
        <translation>Reading the file %1 failed: %2</translation>
    </message>
    <message>
        <source>保存文件：%1 失败：%2</source>
        <translation>Saving the file %1 failed: %2</translation>
    </message>
    <message>
        <source>%1 不是普通文件，不能用来做型号文件。</source>
        <translation>%1 is not a regular file and cannot be used for a model file.</translation>
    </message>
    <message>
        <source>文件：%1 太大（超过 %2 KB），不能用来做型号文件。</source>
        <translation>The file %1 is too large (over %2 KB) to be used for a model file.</translation>
    </message>
    <message>
        <source>%1 不是文件夹。</source>
        <translation>%1 is not a folder.</translation>
    </message>
    <message>
        <source>%1 是一个文件夹，不是型号文件，没有删除。</source>
        <translation>%1 is a folder, not a model file; it was not deleted.</translation>
    </message>
    <message>
        <source>文件 %1 无法删除：%2</source>
        <translation>The file %1 cannot be deleted: %2</translation>
    </message>
    <message>
        <source>文件 %1 仍然存在。</source>
        <translation>The file %1 still exists.</translation>
    </message>
    <message>
        <source>文件 %1 已删除，但文件夹中显示为“%2”的另一个文件还在。</source>
        <translation>The file %1 was deleted, but another file shown as &quot;%2&quot; is still in the folder.</translation>
    </message>
    <message>
        <source>没有找到文件 %1。文件夹中显示为“%2”的文件不是“%3”，所以没有删除。</source>
        <translation>The file %1 was not found. The file shown as &quot;%2&quot; in the folder is not &quot;%3&quot;, so it was not deleted.</translation>
    </message>
    <message>
        <source>%1不能以空格开头或结尾。</source>
        <translation>%1 must not begin or end with a blank.</translation>
    </message>
    <message>
        <source>%1不能以空格开头或结尾；已有的名称是“%2”。</source>
        <translation>%1 must not begin or end with a blank; the existing name is &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>%1不能包含看不见的字符（如字节顺序标记、零宽空格或方向标记）。</source>
        <translation>%1 cannot contain invisible characters (such as a byte-order mark, a zero-width space or a direction mark).</translation>
    </message>
    <message>
        <source>%1不能包含看不见的字符（如字节顺序标记、零宽空格或方向标记）；已有的名称是“%2”。</source>
        <translation>%1 cannot contain invisible characters (such as a byte-order mark, a zero-width space or a direction mark); the existing name is &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>%1“%2”与已有的“%3”看起来一样，只是空格、看不见的字符或 Unicode 的写法不同；请使用已有的名称。</source>
        <translation>%1 &quot;%2&quot; looks the same as the existing &quot;%3&quot;: they differ only in blanks, invisible characters or Unicode form; use the existing name.</translation>
    </message>
    <message>
        <source>%1中的“%2”没有 GBK 编码：旧版程序和按代码页 936 读取名称的程序都打不开这样的名称。</source>
        <translation>%1 holds &quot;%2&quot;, which has no GBK form: the older program and programs that read names in code page 936 cannot open such a name.</translation>
    </message>
    <message>
        <source>%1太长：最多可以有 %2 个字符。</source>
        <translation>%1 is too long: it may have at most %2 characters.</translation>
    </message>
    <message>
        <source>%1太长：最多可以有 %2 个字节（一个汉字占 3 个字节）。</source>
        <translation>%1 is too long: it may have at most %2 bytes (a Chinese character takes 3).</translation>
    </message>
    <message>
        <source>%1“%2”与已有的“%3”只是大小写不同：Windows 把这样的两个名称当作同一个文件；请使用已有的名称。</source>
        <translation>%1 &quot;%2&quot; differs from the existing &quot;%3&quot; only in case: Windows takes two such names for one file; use the existing name.</translation>
    </message>
    <message>
        <source>%1 是一个符号链接：团队代码库不通过链接写入任何文件（链接可能是同步带来的）。请删除这个链接后再试。</source>
        <translation>%1 is a symbolic link: a team library writes no file through a link (a sync may have brought it). Remove the link and try again.</translation>
    </message>
    <message>
        <source>没有在文件夹 %1 中建立文件的权限。</source>
        <translation>No permission to create files in the folder %1.</translation>
    </message>
</context>
<context>
    <name>LibraryLock</name>
    <message>
        <source>另一个程序</source>
        <translation>another program</translation>
    </message>
    <message>
        <source>%1（进程 %2）</source>
        <translation>%1 (process %2)</translation>
    </message>
    <message>
        <source>%1（进程 %2，电脑 %3）</source>
        <translation>%1 (process %2 on %3)</translation>
    </message>
    <message>
        <source>正在等待 %1 释放代码库的锁……</source>
        <translation>Waiting for %1 to release the code library&apos;s lock...</translation>
    </message>
    <message>
        <source>代码库的锁 %1 是一个文件夹，不是普通文件：请删除这个文件夹后再试。</source>
        <translation>The code library&apos;s lock %1 is a folder, not a regular file: remove the folder and try again.</translation>
    </message>
    <message>
        <source>代码库的锁 %1 是一个符号链接，不是普通文件：请删除这个链接后再试。</source>
        <translation>The code library&apos;s lock %1 is a symbolic link, not a regular file: remove the link and try again.</translation>
    </message>
    <message>
        <source>代码库的锁 %1 不是普通文件（而是管道、设备或套接字）：请删除它后再试。</source>
        <translation>The code library&apos;s lock %1 is no regular file (but a pipe, device or socket): remove it and try again.</translation>
    </message>
</context>
<context>
    <name>LibraryPanel</name>
    <message>
        <source>修改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Are you sure you want to delete：</source>
        <translation>Are you sure you want to delete: </translation>
    </message>
    <message>
        <source>文件夹 %1 仍然存在。</source>
        <translation>The folder %1 still exists.</translation>
    </message>
    <message>
        <source>以下内容无法删除：</source>
        <translation>These could not be deleted:</translation>
    </message>
    <message>
        <source>……共 %1 项。</source>
        <translation>... %1 in all.</translation>
    </message>
    <message>
        <source>（不能写入一体机）</source>
        <translation> (cannot be written to the unit)</translation>
    </message>
    <message>
        <source>“%1”不是型号文件的名称。</source>
        <translation>&quot;%1&quot; is not the name of a model file.</translation>
    </message>
    <message>
        <source>“%1”不是品牌文件夹的名称，没有删除。</source>
        <translation>&quot;%1&quot; is not the name of a brand folder; it was not deleted.</translation>
    </message>
    <message>
        <source>品牌“%1”没有删除。%2</source>
        <translation>Brand &quot;%1&quot; was not deleted. %2</translation>
    </message>
    <message>
        <source>“%1”不是型号文件的名称，没有删除。</source>
        <translation>&quot;%1&quot; is not the name of a model file; it was not deleted.</translation>
    </message>
    <message>
        <source>型号“%1”没有删除：%2</source>
        <translation>Model &quot;%1&quot; was not deleted: %2</translation>
    </message>
    <message>
        <source>适用型号：%1</source>
        <translation>Models: %1</translation>
    </message>
    <message>
        <source>来源：%1</source>
        <translation>Source: %1</translation>
    </message>
</context>
<context>
    <name>LibraryShare</name>
    <message>
        <source>%1 不是普通文件（而是符号链接、文件夹、管道或设备），导出只写入普通文件。</source>
        <translation>%1 is no regular file (but a symbolic link, folder, pipe or device); an export only writes a regular file.</translation>
    </message>
    <message>
        <source>品牌“%1”型号“%2”</source>
        <translation>brand &quot;%1&quot; model &quot;%2&quot;</translation>
    </message>
    <message>
        <source>代码库中已有 %1，但它不是型号文件。</source>
        <translation>The code library has %1, but it is not a model file.</translation>
    </message>
    <message>
        <source>代码库中已有这个型号，但无法读取：%1</source>
        <translation>The code library has this model, but it cannot be read: %1</translation>
    </message>
    <message>
        <source>代码库中已有这个型号，内容不同；%1。</source>
        <translation>The code library has this model with other values; %1.</translation>
    </message>
    <message>
        <source>应有 %1 列（%2），这一行有 %3 列。</source>
        <translation>There should be %1 columns (%2); this row has %3.</translation>
    </message>
    <message>
        <source>无法读取模板：%1</source>
        <translation>Cannot read the template: %1</translation>
    </message>
    <message>
        <source>模板文件 %1 不能用来做型号文件：%2</source>
        <translation>The template file %1 cannot make model files: %2</translation>
    </message>
    <message>
        <source>跳过%1：%2</source>
        <translation>Skipped %1: %2</translation>
    </message>
    <message>
        <source>已导出 %1 个型号到 %2。</source>
        <translation>Models exported to %2: %1.</translation>
    </message>
    <message>
        <source>有 %1 个型号没有通过检查或无法读取，没有导出。</source>
        <translation> Left out (failed the check or could not be read): %1.</translation>
    </message>
    <message>
        <source>文件中没有型号行。</source>
        <translation>The file has no model rows.</translation>
    </message>
    <message>
        <source>拒绝整个文件：%1没有写入任何文件。</source>
        <translation>The whole file is refused: %1 No file was written.</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>new</translation>
    </message>
    <message>
        <source>与现有相同</source>
        <translation>same as present</translation>
    </message>
    <message>
        <source>已替换</source>
        <translation>replaced</translation>
    </message>
    <message>
        <source>将替换</source>
        <translation>will replace</translation>
    </message>
    <message>
        <source>拒绝：%1</source>
        <translation>refused: %1</translation>
    </message>
    <message>
        <source>；写入失败：%1</source>
        <translation>; not written: %1</translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>Row %1: %2</translation>
    </message>
    <message>
        <source>第 %1 行 %2：%3</source>
        <translation>Row %1 %2: %3</translation>
    </message>
    <message>
        <source>共 %1 行：新增 %2，替换 %3，与现有相同 %4，拒绝 %5。</source>
        <translation>Rows: %1; new %2, replaced %3, same as present %4, refused %5.</translation>
    </message>
    <message>
        <source>有被拒绝的行，所以没有写入任何文件（%1）。</source>
        <translation>Some rows are refused, so no file was written (%1).</translation>
    </message>
    <message>
        <source>已写入 %1 个型号文件。</source>
        <translation>Model files written: %1.</translation>
    </message>
    <message>
        <source>有 %1 个型号写入失败。</source>
        <translation> Model files not written: %1.</translation>
    </message>
    <message>
        <source>试运行：没有写入任何文件。</source>
        <translation>Dry run: no file was written.</translation>
    </message>
    <message>
        <source>替换它需要 --replace</source>
        <translation>to replace it, use --replace</translation>
    </message>
    <message>
        <source>只导入正确的行：--skip-bad</source>
        <translation>to import only the good rows: --skip-bad</translation>
    </message>
    <message>
        <source>同一型号在文件中出现了不止一次（另见第 %1 行）。</source>
        <translation>The same model is in the file more than once (see also row %1).</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 %2 → %3</source>
        <translation>%1 %2 -&gt; %3</translation>
    </message>
    <message>
        <source>；写入链接指向的 %1</source>
        <translation>; written to %1, where the link points</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>最多有 %1 列（%2），这一行有 %3 列。</source>
        <translation>There can be at most %1 columns (%2); this row has %3.</translation>
    </message>
    <message>
        <source>%1“%2”不能写入型号文件：%3</source>
        <translation>%1 &quot;%2&quot; cannot go into a model file: %3</translation>
    </message>
    <message>
        <source>导入 %1：新增 %2 个型号，替换 %3 个</source>
        <translation>Import %1: %2 models added, %3 replaced</translation>
    </message>
    <message>
        <source>跳过品牌“%1”：%2</source>
        <translation>Skipped brand &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>跳过%1：导入不会接受这个名称：%2</source>
        <translation>Skipped %1: an import would not take this name: %2</translation>
    </message>
    <message>
        <source>%1 在代码库自己的文件夹 %2 中：导出不会写在那里（会替换代码库的文件）。请选择代码库以外的位置。</source>
        <translation>%1 is in the library&apos;s own folder %2: an export is never written there (it would replace the library&apos;s files). Choose a place outside the library.</translation>
    </message>
    <message>
        <source>有 %1 个品牌文件夹无法读取，其中的型号没有导出。</source>
        <translation> Brand folders that could not be read, their models not exported: %1.</translation>
    </message>
</context>
<context>
    <name>Lists</name>
    <message>
        <source>列表中没有选中的项。</source>
        <translation>Nothing is selected in the list.</translation>
    </message>
    <message>
        <source>列表中没有第 %1 项。</source>
        <translation>The list has no entry %1.</translation>
    </message>
</context>
<context>
    <name>ModelCheck</name>
    <message>
        <source>代码应为以空格分开的十六进制字节，例如：02 50 57 52 03</source>
        <translation> A code is hex bytes separated by spaces, for example: 02 50 57 52 03</translation>
    </message>
    <message>
        <source>开机代码</source>
        <translation>power on code</translation>
    </message>
    <message>
        <source>关机代码</source>
        <translation>power off code</translation>
    </message>
    <message>
        <source>VGA 代码</source>
        <translation>VGA code</translation>
    </message>
    <message>
        <source>HDMI 代码</source>
        <translation>HDMI code</translation>
    </message>
    <message>
        <source>型号“%1”的%2（%3）是空的：%4</source>
        <translation>Model &quot;%1&quot;: the %2 (%3) is empty: %4</translation>
    </message>
    <message>
        <source>型号“%1”的%2（%3）“%4”无效：%5</source>
        <translation>Model &quot;%1&quot;: the %2 (%3) &quot;%4&quot; is invalid: %5</translation>
    </message>
    <message>
        <source>波特率应为 1 到 %1 之间的整数，只能有十进制数字。</source>
        <translation>The baud rate must be a whole number from 1 to %1, decimal digits only.</translation>
    </message>
    <message>
        <source>校验应为 0 到 4 之间的数字：0 无校验（NONE），1 奇校验（ODD），2 偶校验（EVEN），3 MARK，4 SPACE。</source>
        <translation>The parity must be a number from 0 to 4: 0 NONE, 1 ODD, 2 EVEN, 3 MARK, 4 SPACE.</translation>
    </message>
    <message>
        <source>其中“%1”不是一或两位的十六进制数。</source>
        <translation>&quot;%1&quot; in it is not a hex number of one or two digits.</translation>
    </message>
    <message>
        <source>代码太长：有 %1 个字节，最多 %2 个。</source>
        <translation>Code too long: %1 bytes, at most %2.</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>baud rate</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>parity</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>模板中没有以 %1 开头的行。</source>
        <translation>The template has no line starting with %1.</translation>
    </message>
    <message>
        <source>模板中 %1 后面已经有值；模板中这些键后面应是空的。</source>
        <translation>In the template %1 already has a value; these keys must be empty in the template.</translation>
    </message>
</context>
<context>
    <name>ModelFile</name>
    <message>
        <source>文件不存在</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>没有访问权限</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>文件：%1 不是普通文件，不能作为型号文件读取。</source>
        <translation>The file %1 is not a regular file and cannot be read as a model file.</translation>
    </message>
    <message>
        <source>打开文件：%1 失败：%2。</source>
        <translation>Opening the file %1 failed: %2.</translation>
    </message>
    <message>
        <source>文件：%1 太大，不是型号文件（超过 %2 KB）。</source>
        <translation>The file %1 is too large for a model file (over %2 KB).</translation>
    </message>
    <message>
        <source>文件：%1 是符号链接：团队代码库中的链接不会被跟随，它指向的文件没有读取。</source>
        <translation>The file %1 is a symbolic link: links in a team library are not followed, and the file it points to was not read.</translation>
    </message>
</context>
<context>
    <name>ModelSave</name>
    <message>
        <source>型号文件 %1 还有别的名字（硬链接），保存会让它们分开成两份不同的文件，所以没有保存。</source>
        <translation>The model file %1 has other names as well (hard links); saving would split them into two different files, so it was not saved.</translation>
    </message>
    <message>
        <source>%1 已经存在，但不是文件夹。</source>
        <translation>%1 exists but is not a folder.</translation>
    </message>
    <message>
        <source>无法建立文件夹 %1：%2</source>
        <translation>Cannot create the folder %1: %2</translation>
    </message>
</context>
<context>
    <name>PortPanel</name>
    <message>
        <source>打开串口</source>
        <translation>Open port</translation>
    </message>
    <message>
        <source>关闭串口</source>
        <translation>Close port</translation>
    </message>
    <message>
        <source>没有选择串口。请在“Serial ID”列表中选择串口，或者输入串口的名称或路径（例如 %1）；接上的 USB 串口在列表展开时出现。</source>
        <translation>No port chosen. Choose a port in the &quot;Serial ID&quot; list, or type its name or path (for example %1); a connected USB adapter appears when the list opens.</translation>
    </message>
</context>
<context>
    <name>Samples</name>
    <message>
        <source>品牌“%1”型号“%2”</source>
        <translation>brand &quot;%1&quot; model &quot;%2&quot;</translation>
    </message>
    <message>
        <source>已添加%1</source>
        <translation>Added %1</translation>
    </message>
    <message>
        <source>没有添加%1：%2</source>
        <translation>Not added %1: %2</translation>
    </message>
    <message>
        <source>从 %1 添加了 %2 个型号；代码库中已有的 %3 个型号保持不变。</source>
        <translation>Models added from %1: %2; models the library has already, left unchanged: %3.</translation>
    </message>
    <message>
        <source>没有添加品牌“%1”的 %2 个型号：%3</source>
        <translation>Models of brand &quot;%1&quot; not added: %2; %3</translation>
    </message>
    <message>
        <source>没有添加 %1 个品牌的 %2 个型号：无法在 %3 中建立品牌文件夹：%4</source>
        <translation>Brands not added: %1, with models: %2; no brand folder can be made in %3: %4</translation>
    </message>
</context>
<context>
    <name>ShareDialogs</name>
    <message>
        <source>CSV 文件 (*.csv);;所有文件 (*)</source>
        <translation>CSV files (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>报告</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>替换已有的型号</source>
        <translation>Replace present models</translation>
    </message>
    <message>
        <source>只导入正确的行</source>
        <translation>Only the good rows</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>导出代码库</source>
        <translation>Export code library</translation>
    </message>
    <message>
        <source>没有导出：%1</source>
        <translation>Not exported: %1</translation>
    </message>
    <message>
        <source>导入代码库</source>
        <translation>Import code library</translation>
    </message>
    <message>
        <source>没有导入：%1</source>
        <translation>Not imported: %1</translation>
    </message>
    <message>
        <source>要替换它，请勾选“替换已有的型号”</source>
        <translation>to replace it, tick &quot;Replace present models&quot;</translation>
    </message>
    <message>
        <source>要只导入正确的行，请勾选“只导入正确的行”</source>
        <translation>to import only the good rows, tick &quot;Only the good rows&quot;</translation>
    </message>
    <message>
        <source>按“导入”写入上面新增和替换的型号。</source>
        <translation>Press &quot;Import&quot; to write the new and replaced models above.</translation>
    </message>
    <message>
        <source>检查代码库</source>
        <translation>Check code library</translation>
    </message>
    <message>
        <source>添加新示例</source>
        <translation>Add new samples</translation>
    </message>
    <message>
        <source>没有找到安装的示例代码库。</source>
        <translation>The installed sample library was not found.</translation>
    </message>
</context>
<context>
    <name>Team</name>
    <message>
        <source>找不到 git：团队功能需要 git 程序（Windows 上是 Git for Windows），请安装后再试；其他功能照常可用。</source>
        <translation>git not found: the team commands need the git program (Git for Windows on Windows); install it and try again. Everything else works as before.</translation>
    </message>
    <message>
        <source>git %1 失败：%2</source>
        <translation>git %1 failed: %2</translation>
    </message>
    <message>
        <source>%1 没有改名：名称既不是 UTF-8 也不是 GBK</source>
        <translation>%1 not renamed: the name is neither UTF-8 nor GBK</translation>
    </message>
    <message>
        <source>%1（%2 %3%4）</source>
        <translation>%1 (%2 %3%4)</translation>
    </message>
    <message>
        <source>合并失败：%1</source>
        <translation>Merge failed: %1</translation>
    </message>
    <message>
        <source>%1 两边都改了：对方的版本留在原名下，本机的版本另存为 %2</source>
        <translation>%1 was changed on both sides: the remote&apos;s version keeps the name, this machine&apos;s is kept as %2</translation>
    </message>
    <message>
        <source>%1 本机删除了，对方修改了：保留修改后的版本</source>
        <translation>%1 was deleted here and changed on the remote: the changed version is kept</translation>
    </message>
    <message>
        <source>%1 对方删除了，本机修改了：保留修改后的版本</source>
        <translation>%1 was deleted on the remote and changed here: the changed version is kept</translation>
    </message>
    <message>
        <source>同步：合并团队的修改</source>
        <translation>Sync: merge the team&apos;s changes</translation>
    </message>
    <message>
        <source>远程仓库 %1 没有及时回答；本机的修改都在，下次同步时发出。</source>
        <translation>The remote repository %1 did not answer in time; the local changes are kept and go out at the next sync.</translation>
    </message>
    <message>
        <source>远程仓库 %1 需要登录凭据，但没有可用的（请用 git 配置凭据或 SSH 密钥）；本机的修改都在，下次同步时发出。</source>
        <translation>The remote repository %1 needs a credential and none is available (set one up for git, or an SSH key); the local changes are kept and go out at the next sync.</translation>
    </message>
    <message>
        <source>连不上远程仓库 %1（离线？）；本机的修改都在，下次同步时发出。</source>
        <translation>Cannot reach the remote repository %1 (offline?); the local changes are kept and go out at the next sync.</translation>
    </message>
    <message>
        <source>git 还不知道作者是谁：请先运行 git config --global user.name &quot;你的名字&quot; 和 git config --global user.email &quot;你的邮箱&quot;。</source>
        <translation>git does not know who the author is: run git config --global user.name &quot;Your Name&quot; and git config --global user.email &quot;you@example.com&quot; first.</translation>
    </message>
    <message>
        <source>%1 中没有代码库 232Code：在放代码库的文件夹中运行。</source>
        <translation>%1 holds no code library 232Code: run it in the folder that holds the library.</translation>
    </message>
    <message>
        <source>这里已经是团队代码库了。</source>
        <translation>This is a team library already.</translation>
    </message>
    <message>
        <source>团队代码库：第一次提交</source>
        <translation>Team library: first commit</translation>
    </message>
    <message>
        <source>没有克隆 %1：远程仓库需要登录凭据，但没有可用的。</source>
        <translation>%1 not cloned: the remote repository needs a credential and none is available.</translation>
    </message>
    <message>
        <source>没有克隆 %1：%2</source>
        <translation>%1 not cloned: %2</translation>
    </message>
    <message>
        <source>新增 %1 个型号</source>
        <translation>%1 models added</translation>
    </message>
    <message>
        <source>新增 1 个型号</source>
        <translation>1 model added</translation>
    </message>
    <message>
        <source>修改 %1 个型号</source>
        <translation>%1 models changed</translation>
    </message>
    <message>
        <source>修改 1 个型号</source>
        <translation>1 model changed</translation>
    </message>
    <message>
        <source>修改 %1 个</source>
        <translation>%1 changed</translation>
    </message>
    <message>
        <source>删除 %1 个型号</source>
        <translation>%1 models deleted</translation>
    </message>
    <message>
        <source>删除 1 个型号</source>
        <translation>1 model deleted</translation>
    </message>
    <message>
        <source>删除 %1 个</source>
        <translation>%1 deleted</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>没有新的修改</source>
        <translation>no new changes</translation>
    </message>
    <message>
        <source>没有修改</source>
        <translation>no changes</translation>
    </message>
    <message>
        <source>%1 个修改</source>
        <translation>%1 changes</translation>
    </message>
    <message>
        <source>1 个修改</source>
        <translation>1 change</translation>
    </message>
    <message>
        <source>收到：%1；发出：%2</source>
        <translation>In: %1; out: %2</translation>
    </message>
    <message>
        <source>在本工具之外改过的文件已作为一个提交记下并发出。</source>
        <translation>Files changed outside the tool were committed as one commit.</translation>
    </message>
    <message>
        <source>这里不是团队代码库：先运行 qarvex team init 或 qarvex team clone。</source>
        <translation>This is no team library: run qarvex team init or qarvex team clone first.</translation>
    </message>
    <message>
        <source>下载记录</source>
        <translation>Download log</translation>
    </message>
    <message>
        <source>在本工具之外改过的文件（同步时提交）</source>
        <translation>Files changed outside the tool (committed at the sync)</translation>
    </message>
    <message>
        <source>这个团队代码库没有远程仓库：用 git remote add origin 网址 加上一个。</source>
        <translation>This team library has no remote repository: add one with git remote add origin URL.</translation>
    </message>
    <message>
        <source>远程仓库一直在被别人更新，这次没有发出；本机的修改都在，下次同步时发出。</source>
        <translation>Others kept updating the remote repository, nothing went out this time; the local changes are kept and go out at the next sync.</translation>
    </message>
    <message>
        <source>版本 %1 中没有 %2。</source>
        <translation>Revision %1 has no %2.</translation>
    </message>
    <message>
        <source>%1 已经是版本 %2 的样子，没有新的提交。</source>
        <translation>%1 is as it was in revision %2 already; no new commit.</translation>
    </message>
    <message>
        <source>%1 的名称是 GBK，不能改成 UTF-8 的 %2：那个名称已经有了。把其中一个改名（或把它的型号合到另一个里）后再运行 qarvex team init；什么都没有改。</source>
        <translation>%1 has a GBK name and cannot become the UTF-8 %2: that name is taken. Rename one of them (or move its models into the other), then run qarvex team init again; nothing was changed.</translation>
    </message>
    <message>
        <source>%1 没有改名：%2；什么都没有改。</source>
        <translation>%1 not renamed: %2; nothing was changed.</translation>
    </message>
    <message>
        <source>%1 不是远程仓库的网址：网址不以 - 开头。</source>
        <translation>%1 is no address of a remote repository: an address never begins with -.</translation>
    </message>
    <message>
        <source>另一个 git 正在改这个代码库（.git/index.lock 还在）：等它结束再同步；一分钟后它还在，就是被中断的 git 留下的，同步会把它清掉。</source>
        <translation>Another git is changing this library (.git/index.lock is there): sync when it has ended; still there after a minute, it was left by an interrupted git and the sync removes it.</translation>
    </message>
    <message>
        <source>上次没有做完的合并（中断的同步或手动的 git pull）已经做完。</source>
        <translation>The merge left unfinished last time (an interrupted sync or a git pull by hand) is done.</translation>
    </message>
    <message>
        <source>没有版本 %1：qarvex history 列出这个型号的版本。</source>
        <translation>There is no version %1: qarvex history lists the model&apos;s versions.</translation>
    </message>
    <message>
        <source>名称“%1”在代码库中不能用</source>
        <translation>the name &quot;%1&quot; cannot be used in a library</translation>
    </message>
    <message>
        <source>Windows 上不能有这样的名称</source>
        <translation>a name Windows cannot hold</translation>
    </message>
    <message>
        <source>本工具的锁文件</source>
        <translation>the tool&apos;s lock file</translation>
    </message>
    <message>
        <source>符号链接</source>
        <translation>a symbolic link</translation>
    </message>
    <message>
        <source>子模块</source>
        <translation>a submodule</translation>
    </message>
    <message>
        <source>%1 在对方是文件夹，在本机是文件或链接：保留文件夹中的型号，本机的这个文件没有留下（历史中还有）</source>
        <translation>%1 is a folder on the remote and a file or link here: the folder&apos;s models are kept, this machine&apos;s file is left out (the history still has it)</translation>
    </message>
    <message>
        <source>%1 在本机是文件夹，在对方是文件或链接：保留文件夹中的型号，没有收下对方的这个文件</source>
        <translation>%1 is a folder here and a file or link on the remote: the folder&apos;s models are kept, the remote&apos;s file is not taken in</translation>
    </message>
    <message>
        <source>%1 两边都有新的记录：两边的记录都留下了</source>
        <translation>%1 had new records on both sides: both sides&apos; records are kept</translation>
    </message>
    <message>
        <source>与本机的 %1 只差大小写</source>
        <translation>differs only in case from this machine&apos;s %1</translation>
    </message>
    <message>
        <source>型号文件超过 1 MiB</source>
        <translation>a model file over 1 MiB</translation>
    </message>
    <message>
        <source>写不了 %1</source>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <source>同步：没有收下代码库不能放的条目</source>
        <translation>Sync: entries a library cannot hold not taken in</translation>
    </message>
    <message>
        <source>没有提交 %1（%2）：团队代码库不收这样的条目，请删除它或改名</source>
        <translation>Not committed: %1 (%2): a team library takes no such entry; delete or rename it</translation>
    </message>
    <message>
        <source>没有收下 %1（%2）：来自 %3 的提交 %4</source>
        <translation>Not taken in: %1 (%2), from %3&apos;s commit %4</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>没有合并：对方的 %1 会碰到本机没有提交的 %2（%3）；请删除或移走 %2 后再同步。本机的修改都在。</source>
        <translation>Not merged: the remote&apos;s %1 would meet %2 here, which is not committed (%3); delete or move %2 and sync again. This machine&apos;s changes are all kept.</translation>
    </message>
</context>
<context>
    <name>TeamActions</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud</translation>
    </message>
    <message>
        <source>奇偶</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>已保存，还没有提交：下次同步时提交。</source>
        <translation>Saved, not committed yet: the next sync commits it.</translation>
    </message>
    <message>
        <source>已保存，但没有提交：%1</source>
        <translation>Saved, but not committed: %1</translation>
    </message>
    <message>
        <source>没有同步：%1</source>
        <translation>Not synced: %1</translation>
    </message>
    <message>
        <source>同步代码库</source>
        <translation>Sync library</translation>
    </message>
    <message>
        <source>历史：%1</source>
        <translation>History: %1</translation>
    </message>
    <message>
        <source>恢复 %1 到 %2 的版本（%3）</source>
        <translation>Restored %1 to its version of %2 (%3)</translation>
    </message>
    <message>
        <source>没有恢复：%1</source>
        <translation>Not restored: %1</translation>
    </message>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>（团队：没有远程仓库）</source>
        <translation> (team: no remote)</translation>
    </message>
    <message>
        <source>（团队：%1，尚未同步）</source>
        <translation> (team: %1, not synced yet)</translation>
    </message>
    <message>
        <source>（团队：%1，上次同步 %2）</source>
        <translation> (team: %1, last sync %2)</translation>
    </message>
    <message>
        <source>取来</source>
        <translation>Fetching</translation>
    </message>
    <message>
        <source>合并</source>
        <translation>Merging</translation>
    </message>
    <message>
        <source>发出</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>同步已取消。</source>
        <translation>Sync cancelled.</translation>
    </message>
    <message>
        <source>在本工具之外改过的文件已作为一个提交记在本机，下次同步时发出。</source>
        <translation>Files changed outside the tool were recorded as one commit on this computer; they go out at the next sync.</translation>
    </message>
    <message>
        <source>发出时取消了，远程仓库没有回答是否收到；本机的修改都在，下次同步时核对并发出。</source>
        <translation>Cancelled while sending, and the remote did not say whether it received the changes; every change is still on this computer, and the next sync checks and sends them.</translation>
    </message>
    <message>
        <source>发出时取消了，但发出已经完成：远程仓库有本机的修改。</source>
        <translation>Cancelled while sending, but the sending had finished: the remote has this computer&apos;s changes.</translation>
    </message>
    <message>
        <source>发出时取消了，没有发出：本机的修改都在，下次同步时发出。</source>
        <translation>Cancelled while sending; nothing was sent: every change is still on this computer and goes out at the next sync.</translation>
    </message>
    <message>
        <source>收到的修改已合并在本机，还没有发出：下次同步时发出。</source>
        <translation>The changes received are merged on this computer but not sent yet: they go out at the next sync.</translation>
    </message>
    <message>
        <source>没有取来也没有合并：代码库没有改动。</source>
        <translation>Nothing was fetched or merged: the library is unchanged.</translation>
    </message>
    <message>
        <source>读取历史</source>
        <translation>Reading the history</translation>
    </message>
    <message>
        <source>%1（%2，%3）</source>
        <translation>%1 (%2, %3)</translation>
    </message>
    <message>
        <source>这个型号现在没有，恢复后重新有了。</source>
        <translation>The model does not exist now; the restore brings it back.</translation>
    </message>
    <message>
        <source>把 %1 恢复到 %2 的版本？
%3</source>
        <translation>Restore %1 to the version of %2?
%3</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restoring</translation>
    </message>
    <message>
        <source>已把 %1 恢复到 %2 的版本，并记为一个提交：%3</source>
        <translation>Restored %1 to the version of %2, recorded as a commit: %3</translation>
    </message>
</context>
<context>
    <name>TeamWindows</name>
    <message>
        <source>作者</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>团队代码库的每个修改都记下是谁改的。请填写你的名字和邮箱（只保存在这个代码库里）：</source>
        <translation>Every change of a team library records who made it. Enter your name and e-mail (kept in this library only):</translation>
    </message>
    <message>
        <source>名字</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Versions</translation>
    </message>
    <message>
        <source>这个版本的值：</source>
        <translation>Values of this version:</translation>
    </message>
    <message>
        <source>这个版本的值</source>
        <translation>Values of this version</translation>
    </message>
    <message>
        <source>恢复此版本</source>
        <translation>Restore this version</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>这个版本里没有这个型号（它被删除了）。</source>
        <translation>This version has no such model (it was deleted).</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>准备</source>
        <translation>Preparing</translation>
    </message>
    <message>
        <source>%1…</source>
        <translation>%1...</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>Cancelling...</translation>
    </message>
</context>
<context>
    <name>TryExchange</name>
    <message>
        <source>%1 发送 %2</source>
        <translation>%1 sent %2</translation>
    </message>
    <message>
        <source>%1 回复（%2 ms）%3</source>
        <translation>%1 reply (%2 ms) %3</translation>
    </message>
    <message>
        <source>%1 没有回复（%2 ms 内）</source>
        <translation>%1 no reply (within %2 ms)</translation>
    </message>
    <message>
        <source>%1（迟到）</source>
        <translation>%1 (late)</translation>
    </message>
</context>
<context>
    <name>TryPanel</name>
    <message>
        <source>还没有载入型号。请先在“品牌”和“型号”列表中选择要测试的型号。</source>
        <translation>No model is loaded. First choose the model to test in the &quot;Brand&quot; and &quot;Model&quot; lists.</translation>
    </message>
    <message>
        <source>正在写入一体机。写入结束后才能打开投影机测试。</source>
        <translation>A unit is being written. The projector test opens when the write has ended.</translation>
    </message>
    <message>
        <source>
这个型号的命令不能发送给投影机。</source>
        <translation>
The commands of this model cannot be sent to the projector.</translation>
    </message>
    <message>
        <source>没有要发送的字节：请在“其他字节”中输入代码。</source>
        <translation>Nothing to send: type a code in &quot;Other bytes&quot;.</translation>
    </message>
    <message>
        <source>（没有命令）</source>
        <translation>(no command)</translation>
    </message>
    <message>
        <source>投影机测试 - %1</source>
        <translation>Projector test - %1</translation>
    </message>
    <message>
        <source> 串口 %1：%2</source>
        <translation> port %1: %2</translation>
    </message>
    <message>
        <source>其他字节无法读懂：%1</source>
        <translation>Cannot read the other bytes: %1</translation>
    </message>
    <message>
        <source>等待应答的时间应是 1 到 %1 之间的毫秒数，而不是“%2”。</source>
        <translation>The reply wait must be 1 to %1 ms, not &quot;%2&quot;.</translation>
    </message>
    <message>
        <source> 串口 %1 重新打开：%2</source>
        <translation> port %1 open again: %2</translation>
    </message>
    <message>
        <source>投影机测试窗口正在使用串口。请先关闭投影机测试窗口。</source>
        <translation>The projector test window is using the port. Close the projector test window first.</translation>
    </message>
</context>
<context>
    <name>TryPort</name>
    <message>
        <source>波特率无效：%1（应为 1 到 %2）。</source>
        <translation>Invalid baud rate: %1 (use 1 to %2).</translation>
    </message>
    <message>
        <source>校验方式无效：%1（应为 0 到 %2）。</source>
        <translation>Invalid parity: %1 (use 0 to %2).</translation>
    </message>
</context>
<context>
    <name>TryWindow</name>
    <message>
        <source>投影机测试</source>
        <translation>Projector test</translation>
    </message>
</context>
<context>
    <name>UnitTally</name>
    <message>
        <source>无型号（清空命令）</source>
        <translation>No model (codes cleared)</translation>
    </message>
    <message>
        <source>第 %1 台：</source>
        <translation>Unit %1: </translation>
    </message>
    <message>
        <source>写入失败（%1）</source>
        <translation>Not written (%1)</translation>
    </message>
    <message>
        <source>，延时 %1，%2，%3</source>
        <translation>, delay %1, %2, %3</translation>
    </message>
    <message>
        <source>本次：写入 %1 台，失败 %2 台</source>
        <translation>This run: %1 written, %2 failed</translation>
    </message>
</context>
<context>
    <name>XmodemSender</name>
    <message>
        <source>数据正确传输完成</source>
        <translation>Transfer completed</translation>
    </message>
    <message>
        <source>终端无应答，取消传输</source>
        <translation>No answer from the unit, transfer cancelled</translation>
    </message>
    <message>
        <source>远程设备取消传输</source>
        <translation>The unit cancelled the transfer</translation>
    </message>
    <message>
        <source>远程终端结束传输，错误退出</source>
        <translation>The unit ended the transfer, error</translation>
    </message>
    <message>
        <source>Exceeded retry count</source>
        <translation>Exceeded retry count</translation>
    </message>
    <message>
        <source>用户取消传输</source>
        <translation>Transfer cancelled by the user</translation>
    </message>
    <message>
        <source>接收端无应答，错误退出</source>
        <translation>No answer from the receiver, error</translation>
    </message>
</context>
</TS>
